// The show page in real time after a click: a frame at every retrace, the virtual clock held to
// the sound, the card's bytes reach the audio worklet in order, keys reach the program, and the
// console stays clean; the browser keeps its own keys, and at 390 px text mode stays legible.
// The tests wait for the virtual clock and for the page's events, never for the wall clock, so
// that a busy machine slows them without failing them.
// Usage: node show_live_test.mjs INTRO_EXECUTABLE
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';

import {openPage, webSession} from './browser.mjs';

const intro = process.argv[2];
const session = await webSession();
const kClock = '2027-03-14T15:09:26';

// The native headless run's WAV data (the card's bytes) and report up to `seconds`.
function native(seconds) {
  const wav = join(session.scratch, 'card.wav');
  const report = join(session.scratch, 'report.json');
  execFileSync(
    intro,
    [
      '--headless',
      '--seconds',
      String(seconds),
      '--clock',
      kClock,
      '--wav',
      wav,
      '--report',
      report,
    ],
    {stdio: ['ignore', 'ignore', 'inherit']},
  );
  const bytes = readFileSync(wav);
  const data = bytes.indexOf('data');
  return {card: bytes.subarray(data + 8), report: JSON.parse(readFileSync(report, 'utf8'))};
}

// The VGA's retrace rate: its 25.175 MHz dot clock over frames of 800 x 449 dots.
const kRetraceHz = 25175000 / (800 * 449);

// The live run's virtual clock, once it has passed `seconds`; the timeout only bounds a failure.
async function virtualSecondsPast(page, seconds) {
  await page.waitForFunction(
    (past) => window.starfieldTest.virtualSeconds() > past,
    {timeout: 30000},
    seconds,
  );
  return page.evaluate(() => window.starfieldTest.virtualSeconds());
}

// The run's retraces, virtual clock and the sound its worklet played, read at one moment.
const clocks = (page) =>
  page.evaluate(async () => {
    const {received, first, playedSeconds} = await window.starfieldTest.sound.tally();
    return {
      retraces: window.starfieldTest.retraces(),
      seconds: window.starfieldTest.virtualSeconds(),
      received,
      first: Array.from(first),
      playedSeconds,
    };
  });

test("after a click the show runs paced by its sound, the card's bytes in the worklet", async () => {
  const page = await openPage(session.browser, `${session.site.url}index.html?clock=${kClock}`);
  await page.waitForSelector('html[data-state="waiting"]', {timeout: 60000});
  assert.equal(await page.$eval('#message', (e) => e.textContent), 'click or press a key to start');
  await page.mouse.click(200, 200);
  await page.waitForSelector('html[data-state="running"]');
  await virtualSecondsPast(page, 3); // the music has begun at about 2.3 s
  const before = await clocks(page);
  assert.ok(before.playedSeconds > 0, 'the music has begun');
  await virtualSecondsPast(page, before.seconds + 3);
  const after = await clocks(page);
  // One frame kept per retrace of the virtual VGA.
  const rate = (after.retraces - before.retraces) / (after.seconds - before.seconds);
  assert.ok(Math.abs(rate - kRetraceHz) < 1, `${rate.toFixed(2)} retraces per virtual second`);
  // The virtual clock is held to the sound: it ran on as far as the worklet played, give or take
  // what the queue took up or gave back (at most a quarter of a second of catching up), where a
  // machine running as fast as it can would have left the sound seconds behind.
  const ran = after.seconds - before.seconds;
  const played = after.playedSeconds - before.playedSeconds;
  assert.ok(Math.abs(ran - played) < 0.4, `${ran.toFixed(2)} s ran, ${played.toFixed(2)} s played`);

  const expected = native(after.seconds);
  // The worklet may have been handed a retrace's bytes more or less than the report counted.
  assert.ok(
    Math.abs(after.received - expected.report.card_bytes_played) < 800,
    `${after.received} bytes received, the card played ${expected.report.card_bytes_played}`,
  );
  assert.ok(after.first.length >= 4000);
  assert.deepEqual(after.first, Array.from(expected.card.subarray(0, after.first.length)));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The next file the browser saves into `folder`, once it is complete.
async function nextDownload(page, folder) {
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', {
    behavior: 'allow',
    downloadPath: folder,
    eventsEnabled: true,
  });
  const files = new Map();
  client.on('Browser.downloadWillBegin', (event) => files.set(event.guid, event.suggestedFilename));
  return new Promise((resolve) => {
    client.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') resolve(join(folder, files.get(event.guid)));
    });
  });
}

test('a key ends the show, the DOS screen stays and the show can run again', async () => {
  const page = await openPage(session.browser, `${session.site.url}index.html?clock=${kClock}`);
  await page.waitForSelector('html[data-state="waiting"]', {timeout: 60000});
  await page.keyboard.press('Enter'); // the gesture that starts it is not passed on
  await page.waitForSelector('html[data-state="running"]');
  await virtualSecondsPast(page, 2.5);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'running');
  await page.keyboard.press('KeyQ');
  await page.waitForSelector('html[data-state="ended"]', {timeout: 10000});
  // The last frame shown is text mode (640 x 400) and the button offers another run.
  assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [640, 400]);
  assert.equal(await page.$eval('#again', (b) => b.hidden), false);
  // At 4:3 in whole multiples of its width: 800 x 600 leaves a box of about 800 x 560, which
  // takes it once; 1400 x 1100 twice.
  const canvasSize = () => page.$eval('#canvas', (c) => [c.style.width, c.style.height]);
  assert.deepEqual(await canvasSize(), ['640px', '480px']);
  await page.setViewport({width: 1400, height: 1100});
  await page.waitForFunction(() => document.getElementById('canvas').style.width !== '640px');
  assert.deepEqual(await canvasSize(), ['1280px', '960px']);
  // The screenshot button saves the canvas as a PNG at the screen's own size.
  const saved = nextDownload(page, join(session.scratch, 'downloads'));
  await page.click('#screenshot');
  const file = await saved;
  assert.match(file, /starfield-.*\.png$/);
  const png = readFileSync(file);
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [640, 400]);
  await page.click('#again');
  await page.waitForSelector('html[data-state="running"]');
  // The new run counts its retraces afresh.
  await virtualSecondsPast(page, 1);
  const {retraces, seconds} = await clocks(page); // read together: frames go on between calls
  assert.ok(Math.abs(retraces - seconds * kRetraceHz) < 3, `${retraces} retraces in ${seconds} s`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("the browser's keys keep their meaning and do not end the show", async () => {
  const page = await openPage(session.browser, `${session.site.url}index.html?clock=${kClock}`);
  await page.waitForSelector('html[data-state="waiting"]', {timeout: 60000});
  await page.keyboard.press('Tab'); // not the gesture that starts the show either
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'waiting');
  await page.mouse.click(200, 200);
  await page.waitForSelector('html[data-state="running"]');
  // Whether the page left each key to the browser, read after the page's own handlers.
  await page.evaluate(() => {
    window.keysLeft = [];
    addEventListener('keydown', (event) => window.keysLeft.push(!event.defaultPrevented));
  });
  await page.keyboard.press('Tab');
  await page.keyboard.press('F12');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  const seconds = await page.evaluate(() => window.starfieldTest.virtualSeconds());
  await virtualSecondsPast(page, seconds + 1);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'running');
  // Tab, F12, Control, and Control+A: all left to the browser.
  assert.deepEqual(await page.evaluate(() => window.keysLeft), [true, true, true, true]);
  // Any other key ends it (away from the button that Tab reached, which keeps its keys).
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('KeyX');
  await page.waitForSelector('html[data-state="ended"]', {timeout: 10000});
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('at 390 px the header wraps and text mode keeps its size, scrolling', async () => {
  const page = await openPage(session.browser, `${session.site.url}index.html?clock=${kClock}`);
  await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true});
  await page.waitForSelector('html[data-state="waiting"]', {timeout: 60000});
  await page.tap('#screen');
  await page.waitForSelector('html[data-state="running"]');
  await virtualSecondsPast(page, 1);
  await page.keyboard.press('KeyQ');
  await page.waitForSelector('html[data-state="ended"]', {timeout: 10000});
  const layout = await page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const canvas = document.getElementById('canvas');
    return {
      scroll: document.documentElement.scrollWidth - width,
      header: [...document.querySelectorAll('header *')].every(
        (element) => element.getBoundingClientRect().right <= width + 0.5,
      ),
      canvas: [canvas.width, canvas.style.width, canvas.style.height],
      screenScrolls: document.getElementById('screen').scrollWidth > width,
    };
  });
  assert.deepEqual(layout, {
    scroll: 0,
    header: true,
    canvas: [640, '640px', '480px'],
    screenScrolls: true,
  });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('in fullscreen the controls show on a mouse move, and Esc leaves it', async () => {
  const page = await openPage(session.browser, `${session.site.url}index.html?clock=${kClock}`);
  await page.waitForSelector('html[data-state="waiting"]', {timeout: 60000});
  await page.mouse.click(200, 200);
  await page.waitForSelector('html[data-state="running"]');
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.body);
  const header = () =>
    page.evaluate(() => getComputedStyle(document.querySelector('header')).visibility);
  // The controls go out of sight after a while, and come back on a mouse move.
  await page.waitForSelector('html:not(.controls-shown)', {timeout: 10000});
  assert.equal(await header(), 'hidden');
  await page.mouse.move(100, 100);
  await page.mouse.move(120, 110);
  assert.equal(await header(), 'visible');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.fullscreenElement === null, {timeout: 5000});
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'running');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a frame that looks as the one on the canvas is not drawn again', async () => {
  const page = await openPage(session.browser, `${session.site.url}index.html?clock=${kClock}`);
  await page.waitForSelector('html[data-state="waiting"]', {timeout: 60000});
  await page.mouse.click(200, 200);
  // For its first second the show leaves the DOS text screen as it is, but for the cursor,
  // which blinks every 8 retraces: a retrace's frame is kept at each of them, and only the
  // cursor's changes are drawn. Both counts are read at the one moment the clock passes 0.8 s.
  const handle = await page.waitForFunction(
    () =>
      window.starfieldTest.virtualSeconds() > 0.8 && {
        retraces: window.starfieldTest.retraces(),
        drawn: window.starfieldTest.drawnFrames,
      },
    {timeout: 30000},
  );
  const {retraces, drawn} = await handle.jsonValue();
  assert.ok(retraces >= 56, `${retraces} retraces`);
  assert.ok(drawn >= 2 && drawn <= retraces / 8 + 2, `${drawn} frames drawn of ${retraces}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});
