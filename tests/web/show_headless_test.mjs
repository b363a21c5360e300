// The show page's headless mode against `intro --headless`: the same frame, pixel for pixel,
// and the same report, for the same options.
// Usage: node show_headless_test.mjs INTRO_EXECUTABLE
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';

import {openPage, samePixels, webSession} from './browser.mjs';

const intro = process.argv[2];
const session = await webSession();
const kClock = '2027-03-14T15:09:26';

// The native run: its screenshot as a data URL and its report.
function native(seconds, extra) {
  const png = join(session.scratch, `${seconds}.png`);
  const report = join(session.scratch, `${seconds}.json`);
  execFileSync(
    intro,
    [
      '--headless',
      '--seconds',
      String(seconds),
      '--screenshot',
      `${seconds}:${png}`,
      '--report',
      report,
      ...extra,
    ],
    {stdio: ['ignore', 'ignore', 'inherit']},
  );
  return {
    frame: `data:image/png;base64,${readFileSync(png).toString('base64')}`,
    report: readFileSync(report, 'utf8'),
  };
}

// The page's run with the same options as query parameters.
async function web(seconds, query) {
  const page = await openPage(
    session.browser,
    `${session.site.url}index.html?seconds=${seconds}&${query}`,
  );
  await page.waitForSelector('html[data-state="done"]', {timeout: 60000});
  const result = await page.evaluate(() => ({
    frame: document.getElementById('frame').src,
    report: document.getElementById('report').textContent,
  }));
  assert.deepEqual(page.errors, []);
  await page.close();
  return {...result, page};
}

const cases = [
  {seconds: 1, query: `clock=${kClock}`, args: ['--clock', kClock]},
  {seconds: 5, query: `clock=${kClock}`, args: ['--clock', kClock]},
  {seconds: 10, query: `clock=${kClock}`, args: ['--clock', kClock]},
  {seconds: 30, query: `clock=${kClock}`, args: ['--clock', kClock]},
  {
    seconds: 12,
    query: `clock=${kClock}&sb=240,5,3,4.05&memory=600&speed=2`,
    args: ['--clock', kClock, '--sb', '240,5,3,4.05', '--memory', '600', '--speed', '2'],
  },
  {
    seconds: 8,
    query: `clock=${kClock}&no-sound-card`,
    args: ['--clock', kClock, '--no-sound-card'],
  },
];

for (const c of cases) {
  test(`at ${c.seconds} s with ${c.query} the page shows the native frame and report`, async () => {
    const expected = native(c.seconds, c.args);
    const got = await web(c.seconds, c.query);
    const page = await openPage(session.browser, 'about:blank');
    assert.equal(await samePixels(page, got.frame, expected.frame), '');
    await page.close();
    assert.equal(got.report, expected.report);
  });
}

test('a key before the end ends the show and puts everything back', async () => {
  const expected = native(9, ['--clock', kClock, '--key-at', '4', '--key-at', '6']);
  const got = await web(9, `clock=${kClock}&key-at=4&key-at=6`);
  assert.equal(got.report, expected.report);
  const report = JSON.parse(got.report);
  assert.equal(report.program_ended, true);
  assert.equal(report.video_mode, 3);
  assert.deepEqual(report.vectors_changed, []);
  assert.equal(report.imr, report.imr_at_boot);
  assert.equal(report.pit_count, 65536);
  assert.equal(report.blocks_allocated, 0);
  assert.equal(report.speaker_on, false);
  const page = await openPage(session.browser, 'about:blank');
  assert.equal(await samePixels(page, got.frame, expected.frame), '');
  await page.close();
});

// The page's query against the same options on the command line: intro's message, on the page.
const kRefused = [
  {query: 'seconds=2&sb=999,7,1,2.01', args: ['--seconds=2', '--sb=999,7,1,2.01']},
  {query: 'bogus=1', args: ['--bogus=1']},
  {query: 'SECONDS=3', args: ['--SECONDS=3']},
];

for (const c of kRefused) {
  test(`?${c.query} gets the command line's message, visibly`, async () => {
    const page = await openPage(session.browser, `${session.site.url}index.html?${c.query}`);
    await page.waitForSelector('html[data-state="error"]', {timeout: 60000});
    const shown = await page.$eval('#message', (element) => ({
      text: element.innerText,
      visible: element.checkVisibility() && element.getBoundingClientRect().height > 0,
    }));
    let expected = '';
    try {
      execFileSync(intro, ['--headless', ...c.args], {stdio: 'pipe'});
    } catch (error) {
      assert.equal(error.status, 2);
      expected = error.stderr.toString().trimEnd();
    }
    assert.equal(shown.text, expected);
    assert.ok(shown.visible, 'the message is on the page');
    await page.close();
  });
}
