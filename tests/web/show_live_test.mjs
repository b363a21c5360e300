// The show page in real time after a click: about 70 frames a second, the card's bytes reach
// the audio worklet in order, keys reach the program, and the console stays clean.
// Usage: node show_live_test.mjs INTRO_EXECUTABLE
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, readFileSync, readdirSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';

import {openPage, webSession} from './browser.mjs';

const intro = process.argv[2];
const session = await webSession();
const kClock = '2027-03-14T15:09:26';

// The native headless run's WAV data (the card's bytes) and report up to `seconds`.
function native(seconds) {
  const wav = join(session.scratch, 'card.wav'), report = join(session.scratch, 'report.json');
  execFileSync(intro, ['--headless', '--seconds', String(seconds), '--clock', kClock, '--wav', wav,
                       '--report', report], {stdio: ['ignore', 'ignore', 'inherit']});
  const bytes = readFileSync(wav);
  const data = bytes.indexOf('data');
  return {card: bytes.subarray(data + 8), report: JSON.parse(readFileSync(report, 'utf8'))};
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('after a click the show runs at the retrace rate with its sound in the worklet', async () => {
  const page = await openPage(session.browser, `${session.site.url}index.html?clock=${kClock}`);
  await page.waitForSelector('html[data-state="waiting"]', {timeout: 60000});
  assert.equal(await page.$eval('#message', (e) => e.textContent), 'click or press a key to start');
  await page.mouse.click(200, 200);
  await page.waitForSelector('html[data-state="running"]');
  await sleep(1500);
  const [frames0, host0] = await page.evaluate(() => [window.starfieldTest.retraces(), performance.now()]);
  await sleep(3000);
  const [frames1, host1, virtual1] = await page.evaluate(
      () => [window.starfieldTest.retraces(), performance.now(), window.starfieldTest.virtualSeconds()]);
  const rate = (frames1 - frames0) / ((host1 - host0) / 1000);
  assert.ok(rate > 63 && rate < 77, `${rate.toFixed(1)} frames per second`);

  const tally = await page.evaluate(async () => {
    const t = await window.starfieldTest.sound.tally();
    return {received: t.received, first: Array.from(t.first), seconds: window.starfieldTest.virtualSeconds()};
  });
  const expected = native(tally.seconds);
  // The worklet may have been handed a retrace's bytes more or less than the report counted.
  assert.ok(Math.abs(tally.received - expected.report.card_bytes_played) < 800,
            `${tally.received} bytes received, the card played ${expected.report.card_bytes_played}`);
  assert.ok(tally.first.length >= 4000);
  assert.deepEqual(tally.first, Array.from(expected.card.subarray(0, tally.first.length)));
  assert.ok(virtual1 > 4 && virtual1 < 7, `virtual clock at ${virtual1} s after 4.5 s`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a key ends the show, the DOS screen stays and the show can run again', async () => {
  const page = await openPage(session.browser, `${session.site.url}index.html?clock=${kClock}`);
  await page.waitForSelector('html[data-state="waiting"]', {timeout: 60000});
  await page.keyboard.press('Enter');  // the gesture that starts it is not passed on
  await page.waitForSelector('html[data-state="running"]');
  await sleep(2500);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'running');
  await page.keyboard.press('KeyQ');
  await page.waitForSelector('html[data-state="ended"]', {timeout: 10000});
  // The last frame shown is text mode (640 x 400) and the button offers another run.
  assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [640, 400]);
  assert.equal(await page.$eval('#again', (b) => b.hidden), false);
  // The screenshot button saves the canvas as a PNG at the screen's own size.
  const downloads = join(session.scratch, 'downloads');
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.click('#screenshot');
  let saved = [];
  for (let tries = 0; tries < 50 && !saved.some((name) => name.endsWith('.png')); ++tries) {
    await sleep(100);
    saved = existsSync(downloads) ? readdirSync(downloads) : [];
  }
  const png = readFileSync(join(downloads, saved.find((name) => name.endsWith('.png'))));
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [640, 400]);
  await page.click('#again');
  await page.waitForSelector('html[data-state="running"]');
  await sleep(500);  // the new run counts its retraces afresh
  const frames = await page.evaluate(() => window.starfieldTest.retraces());
  await sleep(1000);
  const more = await page.evaluate(() => window.starfieldTest.retraces()) - frames;
  assert.ok(more > 50 && more < 90, `${more} retraces in a second`);
  assert.deepEqual(page.errors, []);
  await page.close();
});
