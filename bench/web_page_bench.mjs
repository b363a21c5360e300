// The web page's speed in headless Chromium, as bench/README.md reports it:
//   headless mode: virtual seconds per host second of `?seconds=S` (the run alone, timed in the
//                  page, and the whole page from navigation to data-state="done");
//   real-time mode: the CPU time of all of Chromium's processes while the show plays, as a
//                  share of one core.
// Usage (after scripts/web.sh --build-only and npm ci in tests/web):
//   node bench/web_page_bench.mjs [HEADLESS_SECONDS] [REALTIME_SECONDS]
import {readFileSync, readdirSync} from 'node:fs';

import {launch, prerequisites, serveSite} from '../tests/web/browser.mjs';

const [headlessSeconds = 120, realtimeSeconds = 20] = process.argv.slice(2).map(Number);
const driver = await prerequisites();
const site = await serveSite();
const browser = await launch(driver);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Seconds of CPU (user and system) used so far by Chromium: every process below the browser's.
function chromiumCpuSeconds(rootPid) {
  const ticksPerSecond = 100;
  const children = new Map();
  const stats = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const fields = readFileSync(`/proc/${entry}/stat`, 'utf8')
        .replace(/^.*\) /, '')
        .split(' ');
      const parent = Number(fields[1]);
      stats.set(Number(entry), Number(fields[11]) + Number(fields[12]));
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      /* the process has gone */
    }
  }
  let ticks = 0;
  const visit = (pid) => {
    ticks += stats.get(pid) ?? 0;
    for (const child of children.get(pid) ?? []) visit(child);
  };
  visit(rootPid);
  return ticks / ticksPerSecond;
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
const cpuStart = chromiumCpuSeconds(pid);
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
const cpu = chromiumCpuSeconds(pid) - cpuStart;
const wall = (performance.now() - wallStart) / 1000;
const frames = await live.evaluate(() => window.starfieldTest.retraces());
const starved = await live.evaluate(async () => (await window.starfieldTest.sound.tally()).starved);
const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];
const queued = median(lags.map(([q]) => q));
const device = median(lags.map(([, d]) => d));
const ahead = lags.map(([q, d]) => q + d).sort((a, b) => a - b);
console.log(
  `real time: ${((100 * cpu) / wall).toFixed(1)} % of one core over ${wall.toFixed(1)} s ` +
    `(all Chromium processes); ${frames} frames; sound ahead of the speaker ` +
    `median ${(1000 * median(ahead)).toFixed(0)} ms (worklet queue ` +
    `${(1000 * queued).toFixed(0)} ms, audio context ${(1000 * device).toFixed(0)} ms), ` +
    `95th percentile ${(1000 * ahead[Math.floor(ahead.length * 0.95)]).toFixed(0)} ms; ` +
    `${starved} audio quanta ran dry`,
);
await browser.close();
await site.close();
