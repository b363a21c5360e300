// The player page: the intro's own song plays with dsmplay's status advancing and its keys
// working, and a file that is not a playable module gets dsmplay's message.
// Usage: node player_test.mjs INTRO_EXECUTABLE DSMPLAY_EXECUTABLE
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {test} from 'node:test';

import {openPage, webSession} from './browser.mjs';

const [intro, dsmplay] = process.argv.slice(2).map((path) => resolve(path));
const session = await webSession();

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// "order 3/16 pattern 7 row 12 speed 6 tempo 125 vol 255 0:12.3 [@ =.]"
function parse(line) {
  const match = /^order (\d+)\/(\d+) pattern (\d+) row (\d+) speed (\d+) tempo (\d+) vol (\d+) (\d+):([\d.]+) \[(.*)\]$/.exec(line);
  assert.ok(match, `status line: ${line}`);
  return {order: Number(match[1]), row: Number(match[4]), tempo: Number(match[6]),
          volume: Number(match[7]), seconds: Number(match[8]) * 60 + Number(match[9]),
          levels: match[10]};
}
const status = (page) => page.evaluate(() => window.starfieldTest.status);

// The player page, once its code has loaded.
async function openPlayer() {
  const page = await openPage(session.browser, `${session.site.url}player.html`);
  await page.waitForSelector('html[data-state="ready"]', {timeout: 60000});
  return page;
}

test('the built-in song plays with its status advancing and the keys working', async () => {
  const page = await openPlayer();
  await page.click('#builtin');
  await page.waitForFunction(() => window.starfieldTest.status, {timeout: 10000});
  await sleep(1000);
  const first = parse(await status(page));
  await sleep(1500);
  const later = parse(await status(page));
  assert.ok(later.seconds - first.seconds > 1.2 && later.seconds - first.seconds < 1.8,
            `${first.seconds} s then ${later.seconds} s`);
  assert.notEqual(later.row + 64 * later.order, first.row + 64 * first.order);
  assert.equal(later.levels.length, 4);  // the song's four channels
  assert.equal(await page.$$eval('#levels span', (bars) => bars.length), 4);

  await page.keyboard.press('ArrowRight');  // next order
  await sleep(400);
  assert.ok(parse(await status(page)).order > later.order);
  await page.keyboard.press('ArrowDown');  // volume down
  await sleep(400);
  assert.ok(parse(await status(page)).volume < later.volume);
  await page.keyboard.press('KeyQ');
  await page.waitForSelector('html[data-state="stopped"]', {timeout: 5000});
  assert.match(await page.$eval('#outcome', (e) => e.textContent), /^intro\.dsm: played \d+\.\d s$/);
  const tally = await page.evaluate(async () => (await window.starfieldTest.sound.tally()).received);
  assert.ok(tally > 3 * 22000, `${tally} bytes reached the worklet`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the high-quality mixer plays the song with the same status and keys', async () => {
  const page = await openPlayer();
  await page.click('#hq');
  await page.click('#builtin');
  await page.waitForFunction(() => window.starfieldTest.status, {timeout: 10000});
  await sleep(800);
  const first = parse(await status(page));
  await sleep(1500);
  const later = parse(await status(page));
  assert.ok(later.seconds - first.seconds > 1.2 && later.seconds - first.seconds < 1.8,
            `${first.seconds} s then ${later.seconds} s`);
  assert.equal(later.levels.length, 4);
  // The sound is the mix's, not the card's: the worklet was handed no card bytes.
  assert.equal(await page.evaluate(async () => (await window.starfieldTest.sound.tally()).received), 0);
  assert.ok(await page.evaluate(() => window.starfieldTest.sound.queuedSeconds()) > 0.01);
  await page.keyboard.press('n');
  await sleep(400);
  assert.ok(parse(await status(page)).order > later.order);
  await page.keyboard.press('q');
  await page.waitForSelector('html[data-state="stopped"]', {timeout: 5000});
  assert.match(await page.$eval('#outcome', (e) => e.textContent), /^intro\.dsm: played \d+\.\d s$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A 4-channel MOD ("M.K.") of one pattern: a looped square wave played on channel 1 at row 0
// and on channel 2 at row 32, the song one order long.
function smallMod() {
  const sampleWords = 32;
  const mod = Buffer.alloc(1084 + 1024 + 2 * sampleWords);
  mod.write('web test', 0, 'latin1');
  mod.write('square', 20, 'latin1');      // sample 1's name
  mod.writeUInt16BE(sampleWords, 42);     // its length in words
  mod[45] = 64;                           // volume
  mod.writeUInt16BE(0, 46);               // loop start
  mod.writeUInt16BE(sampleWords, 48);     // loop length
  for (let sample = 1; sample < 31; ++sample) mod.writeUInt16BE(1, 20 + 30 * sample + 28);
  mod[950] = 1;                           // song length
  mod[951] = 127;
  mod.write('M.K.', 1080, 'latin1');
  const note = (row, channel, period) => {
    const at = 1084 + (row * 4 + channel) * 4;
    mod[at] = period >> 8;
    mod[at + 1] = period & 0xFF;
    mod[at + 2] = 0x10;                   // sample 1, no effect
  };
  note(0, 0, 428);
  note(32, 1, 214);
  for (let i = 0; i < 2 * sampleWords; ++i) mod[1084 + 1024 + i] = i % 16 < 8 ? 0x40 : 0xC0;
  return mod;
}

test('a MOD file plays through its conversion, its status in its own orders and rows', async () => {
  const file = join(session.scratch, 'small.mod');
  writeFileSync(file, smallMod());
  execFileSync(dsmplay, ['--info', file], {stdio: 'ignore'});  // dsmplay takes it too
  const page = await openPlayer();
  await (await page.$('#file')).uploadFile(file);
  await page.waitForFunction(() => window.starfieldTest.status, {timeout: 10000});
  await sleep(1000);
  const now = parse(await status(page));
  assert.equal(now.levels.length, 4);
  assert.ok(now.seconds > 0.5);
  await page.keyboard.press('q');
  await page.waitForSelector('html[data-state="stopped"]', {timeout: 5000});
  assert.match(await page.$eval('#outcome', (e) => e.textContent), /^small\.mod: played \d+\.\d s$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// What dsmplay says of a file, run where the file is so that the name is the same, without
// the program's name that begins its messages.
function dsmplayMessage(name) {
  try {
    execFileSync(dsmplay, ['--info', name], {cwd: session.scratch, stdio: 'pipe'});
  } catch (error) {
    return error.stderr.toString().trim().replace(/^dsmplay: /, '');
  }
  assert.fail(`dsmplay accepted ${name}`);
}

test('a file that is not a playable module gets dsmplay\'s message', async () => {
  const song = join(session.scratch, 'intro.dsm');
  execFileSync(intro, ['--dump-module', song]);
  const whole = readFileSync(song);
  const files = {
    'notes.txt': Buffer.from('not a module at all\n'),
    'cut.dsm': whole.subarray(0, Math.floor(whole.length / 2)),
    'header.dsm': whole.subarray(0, 20),
    'empty.dsm': Buffer.alloc(0),
    'cut.mod': smallMod().subarray(0, 1500),
  };
  const page = await openPlayer();
  for (const [name, bytes] of Object.entries(files)) {
    writeFileSync(join(session.scratch, name), bytes);
    const input = await page.$('#file');
    await input.uploadFile(join(session.scratch, name));
    await page.waitForSelector('html[data-state="refused"]', {timeout: 5000});
    const shown = await page.$eval('#error', (e) => e.textContent);
    assert.equal(shown, dsmplayMessage(name));
    await page.evaluate(() => { document.documentElement.dataset.state = 'ready'; });
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
