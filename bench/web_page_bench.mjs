// The web page's speed in headless Chromium, as bench/README.md reports it:
//   headless mode: virtual seconds per host second of `?seconds=S` (the run alone, timed in the
//                  page, and the whole page from navigation to data-state="done");
//   real-time mode: the CPU time of all of Chromium's processes while the show plays, as a
//                  share of one core, and of each kind of thread (the page's main thread is
//                  the renderer's "main").
// Usage (after scripts/web.sh --build-only and npm ci in tests/web):
//   node bench/web_page_bench.mjs [HEADLESS_SECONDS] [REALTIME_SECONDS]
import {readFileSync, readdirSync} from 'node:fs';

import {launch, prerequisites, serveSite} from '../tests/web/browser.mjs';

const [headlessSeconds = 120, realtimeSeconds = 30] = process.argv.slice(2).map(Number);
const driver = await prerequisites();
const site = await serveSite();
const browser = await launch(driver);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The CPU ticks (user and system) each thread of Chromium has used so far, every process below
// the browser's, by "pid/tid" with a label: the process's type and the thread's name (a
// process's main thread keeps the program's name, so it is called "main").
function chromiumThreads(rootPid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const parent = Number(
        readFileSync(`/proc/${entry}/stat`, 'utf8')
          .replace(/^.*\) /, '')
          .split(' ')[1],
      );
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      /* the process has gone */
    }
  }
  const threads = new Map();
  const visit = (pid) => {
    try {
      const type =
        /--type=([a-z-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'))?.[1] ?? 'browser';
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = Number(tid) === pid ? 'main' : /\((.*)\)/.exec(stat)[1];
        const fields = stat.replace(/^.*\) /, '').split(' ');
        threads.set(`${pid}/${tid}`, {
          label: `${type} ${name}`,
          ticks: Number(fields[11]) + Number(fields[12]),
        });
      }
    } catch {
      /* the process has gone */
    }
    for (const child of children.get(pid) ?? []) visit(child);
  };
  visit(rootPid);
  return threads;
}

// Shares of one core between two readings of chromiumThreads over `wallSeconds`, by label,
// largest first, and their total.
function cpuShares(before, after, wallSeconds) {
  const ticksPerSecond = 100;
  const byLabel = new Map();
  for (const [key, {label, ticks}] of after) {
    const used = ticks - (before.get(key)?.ticks ?? 0);
    byLabel.set(label, (byLabel.get(label) ?? 0) + used);
  }
  const share = (ticks) => (100 * ticks) / ticksPerSecond / wallSeconds;
  const total = share([...byLabel.values()].reduce((a, b) => a + b, 0));
  const labels = [...byLabel].filter(([, ticks]) => ticks > 0).sort((a, b) => b[1] - a[1]);
  return {total, labels: labels.map(([label, ticks]) => [label, share(ticks)])};
}

// Headless: the page's own timing of the run, and the whole page load.
const page = await browser.newPage();
const loadStart = performance.now();
await page.goto(`${site.url}index.html?seconds=${headlessSeconds}`);
await page.waitForSelector('html[data-state="done"]', {timeout: 600000});
const pageSeconds = (performance.now() - loadStart) / 1000;
const runSeconds = await page.evaluate(() => window.starfieldTest.headlessRunSeconds);
console.log(
  `headless: ${headlessSeconds} virtual s in ${runSeconds.toFixed(3)} s of running ` +
    `(${(headlessSeconds / runSeconds).toFixed(0)} virtual s per s); whole page ` +
    `${pageSeconds.toFixed(3)} s (${(headlessSeconds / pageSeconds).toFixed(0)} per s)`,
);
await page.close();

// Real time: CPU over an interval after the show has settled in.
const live = await browser.newPage();
await live.goto(`${site.url}index.html${process.env.QUERY ?? ''}`);
await live.waitForSelector('html[data-state="waiting"]');
await live.mouse.click(100, 100);
await sleep(3000);
const pid = browser.process().pid;
const threadsStart = chromiumThreads(pid);
const wallStart = performance.now();
const lags = [];
for (let i = 0; i < realtimeSeconds * 10; ++i) {
  await sleep(100);
  lags.push(
    await live.evaluate(() => [
      window.starfieldTest.sound.queuedSeconds(),
      window.starfieldTest.sound.outputLatencySeconds(),
    ]),
  );
}
const wall = (performance.now() - wallStart) / 1000;
const shares = cpuShares(threadsStart, chromiumThreads(pid), wall);
const [frames, drawn] = await live.evaluate(() => [
  window.starfieldTest.retraces(),
  window.starfieldTest.drawnFrames,
]);
const starved = await live.evaluate(async () => (await window.starfieldTest.sound.tally()).starved);
const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];
const queued = median(lags.map(([q]) => q));
const device = median(lags.map(([, d]) => d));
const ahead = lags.map(([q, d]) => q + d).sort((a, b) => a - b);
console.log(
  `real time: ${shares.total.toFixed(1)} % of one core over ${wall.toFixed(1)} s ` +
    `(all Chromium processes); ${frames} frames, ${drawn ?? 'uncounted'} drawn; sound ahead of the speaker ` +
    `median ${(1000 * median(ahead)).toFixed(0)} ms (worklet queue ` +
    `${(1000 * queued).toFixed(0)} ms, audio context ${(1000 * device).toFixed(0)} ms), ` +
    `95th percentile ${(1000 * ahead[Math.floor(ahead.length * 0.95)]).toFixed(0)} ms; ` +
    `${starved} audio quanta ran dry`,
);
const rendererMain = shares.labels.find(([label]) => label === 'renderer main')?.[1] ?? 0;
console.log(`the page's main thread: ${rendererMain.toFixed(1)} % of one core; by thread:`);
for (const [label, share] of shares.labels.filter(([, s]) => s >= 0.2))
  console.log(`  ${share.toFixed(1).padStart(5)} %  ${label}`);
await browser.close();
await site.close();
