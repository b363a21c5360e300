// The player page: the intro's own song plays with dsmplay's status advancing, its keys and
// buttons working, meters that mute and the pattern view following the song; a playlist moves
// on by itself; the download is dsmplay's render byte for byte; a file that is not a playable
// module gets dsmplay's message while the song playing goes on; and at 390 px nothing runs off
// the page sideways.
// Usage: node player_test.mjs INTRO_EXECUTABLE DSMPLAY_EXECUTABLE
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {test} from 'node:test';

import {kSite, openPage, webSession} from './browser.mjs';

const [intro, dsmplay] = process.argv.slice(2).map((path) => resolve(path));
const session = await webSession();

// "order 3/16 pattern 7 row 12 speed 6 tempo 125 vol 255 0:12.3 [@ =.]", as the page shows it.
const kStatusLine =
  /^order (\d+)\/(\d+) pattern (\d+) row (\d+) speed (\d+) tempo (\d+) vol (\d+) (\d+):([\d.]+) \[(.*)\]$/;

// The page's status line, read as it changes, once its `field` has passed `above` or `below`
// (with neither, the first line there is); the timeout only bounds a failure.
async function statusWhen(page, {field = 'seconds', above = null, below = null} = {}) {
  try {
    const handle = await page.waitForFunction(
      (pattern, field, above, below) => {
        const match = new RegExp(pattern).exec(document.getElementById('status').textContent);
        if (!match) return false;
        const status = {
          order: Number(match[1]),
          row: Number(match[4]),
          tempo: Number(match[6]),
          volume: Number(match[7]),
          seconds: Number(match[8]) * 60 + Number(match[9]),
          levels: match[10],
        };
        status.position = status.row + 64 * status.order;
        const passed =
          (above === null || status[field] > above) && (below === null || status[field] < below);
        return passed ? status : false;
      },
      {polling: 'mutation', timeout: 10000},
      kStatusLine.source,
      field,
      above,
      below,
    );
    return await handle.jsonValue();
  } catch (error) {
    const line = await page.$eval('#status', (e) => e.textContent);
    assert.fail(
      `no status line with ${field} above ${above} and below ${below}: '${line}' (${error.message})`,
    );
  }
}

// What the worklet has received and played.
const tally = (page) =>
  page.evaluate(async () => {
    const {received, playedSeconds} = await window.starfieldTest.sound.tally();
    return {received, playedSeconds};
  });

// The song's time on the status line follows the sound the worklet has played, whatever the pace
// at which the page runs: it differs by the status line's step and the sound queued at most.
async function assertStatusFollowsSound(page) {
  const status = await statusWhen(page, {above: 1.5});
  const played = (await tally(page)).playedSeconds;
  assert.ok(
    Math.abs(status.seconds - played) < 0.3,
    `${status.seconds} s shown, ${played} s played`,
  );
  return status;
}

// The player page, once its code has loaded.
async function openPlayer(query = '') {
  const page = await openPage(session.browser, `${session.site.url}player.html${query}`);
  await page.waitForSelector('html[data-state="ready"]', {timeout: 60000});
  return page;
}

test('the built-in song plays with its status advancing and the keys working', async () => {
  const page = await openPlayer();
  await page.click('#builtin');
  const first = await statusWhen(page, {above: 0}); // once the song has begun
  const later = await assertStatusFollowsSound(page);
  assert.ok(
    (await statusWhen(page, {field: 'position', above: first.position})).seconds > first.seconds,
  );
  assert.equal(later.levels.length, 4); // the song's four channels
  assert.equal(await page.$$eval('#meters [data-channel]', (meters) => meters.length), 4);
  assert.match(await page.$eval('#time', (e) => e.textContent), /^\d+:\d\d \/ 2:08$/);
  assert.equal(await page.$eval('#song-title', (e) => e.textContent), 'Starfield Nights');
  assert.match(await page.$eval('#song-format', (e) => e.textContent), /^DSM, 4 channels/);
  assert.equal(await page.$eval('#samples li', (e) => e.textContent), 'kick');

  // The pattern view marks the row that plays, and moves with it.
  const currentRow = () =>
    page.$eval('#pattern-view [aria-current="true"]', (row) => row.textContent.slice(0, 2));
  const row = await currentRow();
  await page.waitForFunction(
    (was) =>
      document.querySelector('#pattern-view [aria-current="true"]')?.textContent.slice(0, 2) !==
      was,
    {timeout: 10000},
    row,
  );
  // A click on a meter mutes its channel, a second one unmutes it.
  const pressed = (channel) =>
    page.waitForSelector(`#meters [data-channel="1"][aria-pressed="${channel}"]`, {
      timeout: 5000,
    });
  await page.click('#meters [data-channel="1"]');
  await pressed('true');
  await page.click('#meters [data-channel="1"]');
  await pressed('false');

  await page.keyboard.press('ArrowRight'); // next order
  await statusWhen(page, {field: 'order', above: later.order});
  await page.keyboard.press('ArrowDown'); // volume down
  await statusWhen(page, {field: 'volume', below: later.volume});
  // The buttons do what the keys do.
  const now = await statusWhen(page);
  await page.click('[data-action="next-order"]');
  const next = await statusWhen(page, {field: 'order', above: now.order});
  await page.click('[data-action="prev-order"]');
  await statusWhen(page, {field: 'order', below: next.order});
  await page.click('[data-action="play-pause"]');
  await page.waitForSelector('[data-action="play-pause"][aria-label="Play"]', {timeout: 5000});
  // Paused, the status still comes, and its time stands still.
  const pausedLines = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const lines = [];
        new MutationObserver((_, observer) => {
          lines.push(document.getElementById('status').textContent.split(' ').at(-2));
          if (lines.length === 4) {
            observer.disconnect();
            resolve(lines);
          }
        }).observe(document.getElementById('status'), {childList: true});
      }),
  );
  assert.equal(new Set(pausedLines).size, 1, `the time moved while paused: ${pausedLines}`);
  const paused = await statusWhen(page);
  await page.click('[data-action="play-pause"]');
  await statusWhen(page, {above: paused.seconds});
  await page.keyboard.press('KeyQ');
  await page.waitForSelector('html[data-state="stopped"]', {timeout: 5000});
  assert.match(
    await page.$eval('#outcome', (e) => e.textContent),
    /^intro\.dsm: played \d+\.\d s$/,
  );
  // The card's bytes at its rate: what was played and what is queued.
  const {received, playedSeconds} = await tally(page);
  const receivedSeconds = received / 22050;
  assert.ok(
    receivedSeconds > playedSeconds - 0.1 && receivedSeconds < playedSeconds + 0.5,
    `${received} bytes reached the worklet, ${playedSeconds} s played`,
  );
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the high-quality mixer plays the song with the same status and keys', async () => {
  const page = await openPlayer();
  await page.click('#hq');
  await page.click('#builtin');
  const later = await assertStatusFollowsSound(page);
  assert.equal(later.levels.length, 4);
  // The sound is the mix's, not the card's: the worklet was handed no card bytes.
  assert.equal((await tally(page)).received, 0);
  assert.ok((await page.evaluate(() => window.starfieldTest.sound.queuedSeconds())) > 0.01);
  await page.keyboard.press('n');
  await statusWhen(page, {field: 'order', above: later.order});
  await page.keyboard.press('q');
  await page.waitForSelector('html[data-state="stopped"]', {timeout: 5000});
  assert.match(
    await page.$eval('#outcome', (e) => e.textContent),
    /^intro\.dsm: played \d+\.\d s$/,
  );
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Every status line the page shows from now until `done()` resolves.
async function statusLines(page, done) {
  await page.evaluate(() => {
    window.shownLines = [];
    new MutationObserver(() =>
      window.shownLines.push(document.getElementById('status').textContent),
    ).observe(document.getElementById('status'), {childList: true});
  });
  await done();
  return (await page.evaluate(() => window.shownLines)).map((line) => {
    const match = kStatusLine.exec(line);
    assert.ok(match, `not a status line: '${line}'`);
    return {
      position: Number(match[4]) + 64 * Number(match[1]),
      seconds: Number(match[8]) * 60 + Number(match[9]),
    };
  });
}

test('the hq switch takes the song over where it was, both ways', async () => {
  const page = await openPlayer();
  await page.click('#builtin');
  let before = await statusWhen(page, {above: 2});
  for (const hq of [true, false]) {
    const lines = await statusLines(page, async () => {
      await page.click('#hq');
      await statusWhen(page, {above: before.seconds + 1});
    });
    // Neither the time nor the place went back to the start: they went on from where they were.
    assert.ok(lines.length > 5, `${lines.length} status lines`);
    for (const line of lines) {
      assert.ok(
        line.seconds >= before.seconds - 0.15,
        `${line.seconds} s after ${before.seconds} s`,
      );
      assert.ok(line.position >= before.position, `row ${line.position} after ${before.position}`);
    }
    // The sound is the other mixer's: the card's bytes reach the worklet only without hq.
    const received = (await tally(page)).received;
    before = await statusWhen(page, {above: lines.at(-1).seconds + 0.5});
    assert.equal((await tally(page)).received > received, !hq, hq ? 'hq' : 'authentic');
  }
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'playing');
  assert.equal(await page.$eval('#outcome', (e) => e.textContent), '');
  await page.keyboard.press('q');
  await page.waitForSelector('html[data-state="stopped"]', {timeout: 5000});
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the hq switch keeps a pause, a mute and the volume', async () => {
  const page = await openPlayer();
  await page.click('#builtin');
  await statusWhen(page, {above: 1});
  await page.click('#meters [data-channel="1"]');
  await page.waitForSelector('#meters [data-channel="1"][aria-pressed="true"]', {timeout: 5000});
  await page.keyboard.press('ArrowDown');
  const quieter = await statusWhen(page, {field: 'volume', below: 255});
  await page.click('[data-action="play-pause"]');
  await page.waitForSelector('[data-action="play-pause"][aria-label="Play"]', {timeout: 5000});
  const paused = await statusWhen(page);
  // The other mixer's run shows its statuses, paused where the song stood.
  const lines = await statusLines(page, async () => {
    await page.click('#hq');
    await page.waitForFunction(() => window.shownLines.length >= 8, {timeout: 10000});
  });
  for (const line of lines) {
    assert.ok(Math.abs(line.seconds - paused.seconds) < 0.15, `${line.seconds} s while paused`);
  }
  const now = await statusWhen(page);
  assert.equal(now.volume, quieter.volume);
  assert.equal(await page.$eval('[data-action="play-pause"]', (e) => e.ariaLabel), 'Play');
  assert.equal(
    await page.$eval('#meters [data-channel="1"]', (e) => e.getAttribute('aria-pressed')),
    'true',
  );
  await page.click('[data-action="play-pause"]');
  await statusWhen(page, {above: paused.seconds + 0.5});
  assert.ok((await page.evaluate(() => window.starfieldTest.sound.queuedSeconds())) > 0.01);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The level a channel's meter shows, 0 to 1.
const meterLevel = (page, channel) =>
  page.$eval(`#meters [data-channel="${channel}"] span`, (span) =>
    Number(span.style.getPropertyValue('--level')),
  );

test('a click mutes any of 16 channels: its meter falls and the others play on', async () => {
  const file = join(session.scratch, 'wide.mod');
  const notes = [0, 11].map((channel) => ({row: 0, channel, period: 428}));
  writeFileSync(file, smallMod({channels: 16, tag: '16CH', notes}));
  const page = await openPlayer();
  await (await page.$('#file')).uploadFile(file);
  await page.waitForFunction(
    () => document.querySelectorAll('#meters [data-channel]:not([disabled])').length === 16,
    {timeout: 10000},
  );
  const loud = (channel) =>
    page.waitForFunction(
      (channel) =>
        Number(
          document
            .querySelector(`#meters [data-channel="${channel}"] span`)
            .style.getPropertyValue('--level'),
        ) > 0.5,
      {timeout: 10000},
      channel,
    );
  await loud(11);
  await loud(0);
  await page.click('#meters [data-channel="11"]');
  await page.waitForSelector('#meters [data-channel="11"][aria-pressed="true"]', {timeout: 5000});
  await page.waitForFunction(
    () =>
      Number(
        document
          .querySelector('#meters [data-channel="11"] span')
          .style.getPropertyValue('--level'),
      ) < 0.05,
    {timeout: 10000},
  );
  assert.ok((await meterLevel(page, 0)) > 0.5, 'channel 1 plays on');
  assert.equal(await page.$eval('#meters [data-channel="0"]', (e) => e.ariaPressed), 'false');
  await page.click('#meters [data-channel="11"]');
  await page.waitForSelector('#meters [data-channel="11"][aria-pressed="false"]', {timeout: 5000});
  await loud(11);
  await page.keyboard.press('q');
  await page.waitForSelector('html[data-state="stopped"]', {timeout: 5000});
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("keys i and h show the sample list and the keys in the pattern view's place", async () => {
  const page = await openPlayer();
  await page.click('#builtin');
  await page.waitForSelector('#pattern-view [aria-current="true"]', {timeout: 10000});
  const shown = () =>
    page.evaluate(() => ({
      view: document.documentElement.dataset.view,
      pattern: document.getElementById('pattern-view').checkVisibility(),
      keys: document.getElementById('key-list').checkVisibility(),
    }));
  assert.deepEqual(await shown(), {view: 'pattern', pattern: true, keys: false});
  await page.keyboard.press('i');
  assert.deepEqual(await shown(), {view: 'samples', pattern: false, keys: false});
  const outline = await page.$eval('.sample-list', (e) => getComputedStyle(e).outlineStyle);
  assert.equal(outline, 'solid');
  await page.keyboard.press('i');
  assert.deepEqual(await shown(), {view: 'pattern', pattern: true, keys: false});
  // The keys, as many as dsmplay --help lists; `?` shows them too, and goes back.
  await page.keyboard.press('h');
  assert.deepEqual(await shown(), {view: 'keys', pattern: false, keys: true});
  const help = execFileSync(dsmplay, ['--help']).toString();
  const helpKeys = help.split('Keys while playing:\n')[1].split('\n\n')[0].split('\n');
  assert.equal(await page.$$eval('#key-list li', (items) => items.length), helpKeys.length);
  await page.keyboard.press('?');
  assert.deepEqual(await shown(), {view: 'pattern', pattern: true, keys: false});
  await page.keyboard.press('?');
  assert.equal((await shown()).view, 'keys');
  // The song played on through all of it.
  const now = await statusWhen(page);
  await statusWhen(page, {above: now.seconds});
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'playing');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('another song stops the one playing and starts from its beginning', async () => {
  const page = await openPlayer();
  await page.click('#builtin');
  await statusWhen(page, {above: 1});
  await page.click('#builtin');
  // The second song plays from 0:00, and the first one's outcome is not shown.
  await statusWhen(page, {below: 0.5});
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'playing');
  assert.equal(await page.$eval('#outcome', (e) => e.textContent), '');
  await page.keyboard.press('q');
  await page.waitForSelector('html[data-state="stopped"]', {timeout: 5000});
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A MOD of one pattern, the song one order long: a looped square wave played at each note's
// row on its channel (from 0) at its period. By default a 4-channel one ("M.K.") that plays
// channel 1 at row 0 and channel 2 at row 32.
function smallMod({
  channels = 4,
  tag = 'M.K.',
  notes = [
    {row: 0, channel: 0, period: 428},
    {row: 32, channel: 1, period: 214},
  ],
} = {}) {
  const sampleWords = 32;
  const patternBytes = 64 * channels * 4;
  const mod = Buffer.alloc(1084 + patternBytes + 2 * sampleWords);
  mod.write('web test', 0, 'latin1');
  mod.write('square', 20, 'latin1'); // sample 1's name
  mod.writeUInt16BE(sampleWords, 42); // its length in words
  mod[45] = 64; // volume
  mod.writeUInt16BE(0, 46); // loop start
  mod.writeUInt16BE(sampleWords, 48); // loop length
  for (let sample = 1; sample < 31; ++sample) mod.writeUInt16BE(1, 20 + 30 * sample + 28);
  mod[950] = 1; // song length
  mod[951] = 127;
  mod.write(tag, 1080, 'latin1');
  for (const {row, channel, period} of notes) {
    const at = 1084 + (row * channels + channel) * 4;
    mod[at] = period >> 8;
    mod[at + 1] = period & 0xff;
    mod[at + 2] = 0x10; // sample 1, no effect
  }
  for (let i = 0; i < 2 * sampleWords; ++i) mod[1084 + patternBytes + i] = i % 16 < 8 ? 0x40 : 0xc0;
  return mod;
}

test('a MOD file plays through its conversion, its status in its own orders and rows', async () => {
  const file = join(session.scratch, 'small.mod');
  writeFileSync(file, smallMod());
  execFileSync(dsmplay, ['--info', file], {stdio: 'ignore'}); // dsmplay takes it too
  const page = await openPlayer();
  await (await page.$('#file')).uploadFile(file);
  const now = await statusWhen(page, {above: 0.5});
  assert.equal(now.levels.length, 4);
  await page.keyboard.press('q');
  await page.waitForSelector('html[data-state="stopped"]', {timeout: 5000});
  assert.match(
    await page.$eval('#outcome', (e) => e.textContent),
    /^small\.mod: played \d+\.\d s$/,
  );
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A short MOD: the small one, its first pattern broken off after `rows` rows.
function shortMod(rows, title) {
  const mod = smallMod();
  mod.fill(0, 0, 20);
  mod.write(title, 0, 'latin1');
  const at = 1084 + ((rows - 1) * 4 + 3) * 4; // channel 4 of the last row
  mod[at + 2] = 0x0d; // pattern break
  return mod;
}

// Songs the site serves for the test, in a folder of their own that goes after it.
function serve(files) {
  const folder = join(kSite, 'test-songs');
  mkdirSync(folder, {recursive: true});
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), bytes);
  return () => rmSync(folder, {recursive: true, force: true});
}

test('a playlist named by the query plays its songs one after the other by itself', async () => {
  const removed = serve({'one.mod': shortMod(8, 'first'), 'two.mod': shortMod(8, 'second')});
  try {
    const page = await openPlayer('?song=test-songs/one.mod&song=test-songs/two.mod');
    const current = () => page.$eval('#playlist [aria-current="true"]', (item) => item.textContent);
    await page.waitForSelector('#playlist li:nth-child(2)', {timeout: 5000});
    await page.waitForSelector('#playlist [aria-current="true"]', {timeout: 5000});
    assert.equal(await current(), 'one.mod');
    await page.click('[data-action="play-pause"]'); // the gesture that allows sound
    await page.waitForFunction(
      () => document.querySelector('#playlist [aria-current="true"]')?.textContent === 'two.mod',
      {timeout: 20000},
    );
    assert.equal(await page.$eval('#song-title', (e) => e.textContent), 'second');
    await page.waitForSelector('html[data-state="stopped"]', {timeout: 20000});
    assert.match(await page.$eval('#outcome', (e) => e.textContent), /^two\.mod: played/);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    removed();
  }
});

// A folder's songs are told by their content, as dsmplay tells them: a song with any name is
// taken, a file named like one that is not one is left out, and subfolders count.
test('an opened folder gives its songs by content, in the order dsmplay plays them', async () => {
  const folder = join(session.scratch, 'folder');
  mkdirSync(join(folder, 'sub'), {recursive: true});
  execFileSync(intro, ['--dump-module', join(folder, 'sub/d.bin')]);
  const files = {
    'b.mod': shortMod(8, 'b'),
    'a.txt': shortMod(8, 'a'),
    'c.mod': Buffer.from('not a module at all\n'),
    'notes.dsm': Buffer.alloc(0),
  };
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), bytes);
  // dsmplay's batch names each song it found, in its order.
  const found = execFileSync(dsmplay, ['--info', 'folder'], {cwd: session.scratch})
    .toString()
    .split('\n')
    .map((line) => /^file +(.+)$/.exec(line)?.[1])
    .filter((name) => name !== undefined);
  assert.deepEqual(found, ['folder/a.txt', 'folder/b.mod', 'folder/sub/d.bin']);
  const page = await openPlayer();
  await (await page.$('#folder')).uploadFile(folder);
  await page.waitForSelector('#playlist [aria-current="true"]', {timeout: 10000});
  const listed = await page.$$eval('#playlist li', (items) => items.map((i) => i.textContent));
  assert.deepEqual(listed, found);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a song from another site is refused with a message', async () => {
  const page = await openPlayer('?song=http://example.com/x.mod');
  assert.equal(
    await page.$eval('#message', (e) => e.textContent),
    "dsmplay: --song: 'http://example.com/x.mod' is not a path on this site\n" +
      "Try 'dsmplay --help'.",
  );
  assert.equal(await page.$$eval('#playlist li', (items) => items.length), 0);
  await page.close();
});

// What the page downloads, through the browser's own downloads into `folder`.
async function download(page, folder) {
  const client = await session.browser.target().createCDPSession();
  await client.send('Browser.setDownloadBehavior', {
    behavior: 'allowAndName',
    downloadPath: folder,
    eventsEnabled: true,
  });
  const done = new Promise((resolve, reject) => {
    client.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') resolve(join(folder, event.guid));
      if (event.state === 'canceled') reject(new Error('the download was canceled'));
    });
  });
  await page.click('#download');
  const file = await done;
  await client.detach();
  return readFileSync(file);
}

test("the download is dsmplay's render of the song, authentic and hq", async () => {
  const file = join(session.scratch, 'render.mod');
  writeFileSync(file, smallMod());
  const page = await openPlayer();
  await (await page.$('#file')).uploadFile(file);
  await statusWhen(page, {above: 0});
  for (const hq of [false, true]) {
    if (hq) await page.click('#hq');
    const rendered = join(session.scratch, hq ? 'render-hq.wav' : 'render.wav');
    execFileSync(dsmplay, ['--render', ...(hq ? ['--hq'] : []), '-o', rendered, file], {
      stdio: 'ignore',
    });
    const expected = readFileSync(rendered);
    const got = await download(page, session.scratch);
    assert.equal(got.length, expected.length, hq ? 'hq' : 'authentic');
    let differing = 0;
    for (let i = 0; i < got.length; ++i) if (got[i] !== expected[i]) ++differing;
    assert.equal(differing, 0, `${hq ? 'hq' : 'authentic'}: bytes differ`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a refused file leaves the song playing, and is marked in the list', async () => {
  const bad = join(session.scratch, 'bad.mod');
  writeFileSync(bad, Buffer.from('not a module at all\n'));
  const page = await openPlayer();
  await page.click('#builtin');
  const before = await statusWhen(page, {above: 0.5});
  await (await page.$('#file')).uploadFile(bad);
  await page.waitForSelector('#playlist li.refused', {timeout: 5000});
  assert.equal(await page.$eval('#message', (e) => e.textContent), dsmplayMessage('bad.mod'));
  await statusWhen(page, {above: before.seconds + 0.5}); // the song plays on
  assert.equal(
    await page.$eval('#playlist [aria-current="true"]', (item) => item.textContent),
    'intro.dsm',
  );
  // Opening the song again plays it again, from its start.
  await page.click('#builtin');
  await statusWhen(page, {below: 0.5});
  assert.equal(await page.$$eval('#playlist li', (items) => items.length), 2);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('at 390 px wide nothing runs off the page sideways', async () => {
  const page = await openPlayer();
  await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true});
  await page.click('#builtin');
  await page.waitForSelector('#pattern-view [aria-current="true"]', {timeout: 10000});
  const overflowing = await page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const wide = [...document.querySelectorAll('body *')].filter(
      (element) =>
        element.getBoundingClientRect().right > width + 0.5 && !element.closest('#pattern-view'),
    );
    return {
      scroll: document.documentElement.scrollWidth - width,
      wide: wide.map((element) => element.id || element.tagName),
    };
  });
  assert.deepEqual(overflowing, {scroll: 0, wide: []});
  // Every control is reached by touch.
  await page.tap('[data-action="next-order"]');
  await statusWhen(page, {field: 'order', above: 0});
  assert.deepEqual(page.errors, []);
  await page.close();
});

// What dsmplay says of a file, run where the file is so that the name is the same, without
// the program's name that begins its messages.
function dsmplayMessage(name) {
  try {
    execFileSync(dsmplay, ['--info', name], {cwd: session.scratch, stdio: 'pipe'});
  } catch (error) {
    return error.stderr
      .toString()
      .trim()
      .replace(/^dsmplay: /, '');
  }
  assert.fail(`dsmplay accepted ${name}`);
}

test("a file that is not a playable module gets dsmplay's message", async () => {
  const song = join(session.scratch, 'intro.dsm');
  execFileSync(intro, ['--dump-module', song]);
  const whole = readFileSync(song);
  const files = {
    'notes.txt': Buffer.from('not a module at all\n'),
    'cut.dsm': whole.subarray(0, Math.floor(whole.length / 2)),
    'header.dsm': whole.subarray(0, 20),
    'empty.dsm': Buffer.alloc(0),
    'cut.mod': smallMod().subarray(0, 1500),
    // Padding after the song makes a file larger than any module can be.
    'padded.mod': Buffer.concat([smallMod(), Buffer.alloc(5_300_000)]),
  };
  const page = await openPlayer();
  for (const [name, bytes] of Object.entries(files)) {
    writeFileSync(join(session.scratch, name), bytes);
    const input = await page.$('#file');
    await input.uploadFile(join(session.scratch, name));
    await page.waitForSelector('html[data-state="refused"]', {timeout: 5000});
    const shown = await page.$eval('#message', (e) => e.textContent);
    assert.equal(shown, dsmplayMessage(name));
    await page.evaluate(() => {
      document.documentElement.dataset.state = 'ready';
    });
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a query parameter the page does not know gets dsmplay's message, visibly", async () => {
  const page = await openPage(session.browser, `${session.site.url}player.html?bogus=1`);
  await page.waitForSelector('html[data-state="ready"]', {timeout: 60000});
  const shown = await page.$eval('#message', (element) => ({
    text: element.innerText,
    visible: element.checkVisibility() && element.getBoundingClientRect().height > 0,
  }));
  let expected = '';
  try {
    execFileSync(dsmplay, ['--bogus=1'], {stdio: 'pipe'});
  } catch (error) {
    assert.equal(error.status, 2);
    expected = error.stderr.toString().trimEnd();
  }
  assert.equal(shown.text, expected);
  assert.ok(shown.visible, 'the message is on the page');
  assert.deepEqual(page.errors, []);
  await page.close();
});
