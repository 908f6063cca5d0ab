// How long each task of the browser build's start keeps the page busy, cold, at the CPU's own
// speed and 4x slower (CDP throttling, as Lighthouse's phone):
//   KUIS_BENCH_RUNS=9 node bench/web_start_steps.mjs [LABEL=WEB_DIR ...]   (default: build/wasm/web)
// Per step: its task's own length where the build measures it ('kuis-task: …'), else its
// 'kuis-step: …' mark less the one before (the first from 'kuis-code-ready', so with the runtime's
// own start); steps of one name summed within a start. Then the longest step of each start, and the page's long
// tasks (over 50 ms, the browser's own account) from the code being ready until a second after
// the first frame. 360x640 at 3x with touch, a fresh profile each start; the builds take turns.
import * as B from '../tests/web/browser.mjs';
import { serve } from '../tests/web/serve.mjs';
import { buildsFromArguments } from './web_builds.mjs';

const RUNS = Number(process.env.KUIS_BENCH_RUNS || 9);
const RATES = [1, 4];
const builds = buildsFromArguments();
for (const b of builds) b.server = await serve(b.dir);

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];
const spread = (xs) => `${sorted(xs)[0].toFixed(1)}–${sorted(xs)[xs.length - 1].toFixed(1)}`;

// The page's long tasks, from its first script on.
const watchLongTasks = () => {
  window.kuisLongTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.kuisLongTasks.push({ start: e.startTime, length: e.duration });
  }).observe({ type: 'longtask', buffered: true });
};

const oneStart = (page) => page.evaluate(() => new Promise((done) => {
  const look = () => {
    const frame = performance.getEntriesByName('kuis-first-frame')[0];
    if (!frame) { setTimeout(look, 20); return; }
    setTimeout(() => {
      const ready = performance.getEntriesByName('kuis-code-ready')[0].startTime;
      // A build that measures its start's tasks ('kuis-task: …'): those; else mark less mark.
      const tasks = performance.getEntriesByType('measure').filter((m) => m.name.startsWith('kuis-task: '));
      const steps = tasks.map((m) => ({ name: m.name.slice('kuis-task: '.length), length: m.duration }));
      let last = ready;
      for (const m of tasks.length ? [] : performance.getEntriesByType('mark').filter((m) => m.name.startsWith('kuis-step: '))) {
        steps.push({ name: m.name.slice('kuis-step: '.length), length: m.startTime - last });
        last = m.startTime;
      }
      const long = window.kuisLongTasks.filter((t) => t.start + t.length >= ready && t.start <= frame.startTime + 1000);
      done({ steps, long, toFrame: frame.startTime - ready });
    }, 1000);
  };
  look();
}));

for (const b of builds) b.runs = Object.fromEntries(RATES.map((r) => [r, []]));
const browser = await B.launch();
for (let i = 0; i < RUNS; i++) {
  for (const rate of RATES) {
    for (const b of (i % 2 ? [...builds].reverse() : builds)) {
      const context = await browser.newContext(B.PHONE);
      await context.addInitScript(watchLongTasks);
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      await page.goto(b.server.url);
      b.runs[rate].push(await oneStart(page));
      await context.close();
    }
  }
}
await browser.close();
for (const b of builds) await b.server.close();

for (const b of builds) {
  console.log(`\n${b.label}: ${b.dir}`);
  for (const rate of RATES) {
    const runs = b.runs[rate];
    console.log(`  CPU ${rate}x, ${runs.length} cold starts; code ready -> first frame: median ${median(runs.map((r) => r.toFrame)).toFixed(1)} ms (${spread(runs.map((r) => r.toFrame))})`);
    const names = [...new Set(runs.flatMap((r) => r.steps.map((s) => s.name)))];
    for (const name of names) {
      const lengths = runs.map((r) => r.steps.filter((s) => s.name === name).reduce((n, s) => n + s.length, 0));
      const count = median(runs.map((r) => r.steps.filter((s) => s.name === name).length));
      const longestOne = runs.map((r) => Math.max(0, ...r.steps.filter((s) => s.name === name).map((s) => s.length)));
      console.log(`    ${(name + (count > 1 ? ` (x${count}, summed)` : '')).padEnd(64)} ${median(lengths).toFixed(1).padStart(6)} ms (${spread(lengths)})` +
        (count > 1 ? `; the longest one ${median(longestOne).toFixed(1)} ms (${spread(longestOne)})` : ''));
    }
    const longest = runs.map((r) => Math.max(...r.steps.map((s) => s.length)));
    console.log(`    longest step of a start: median ${median(longest).toFixed(1)} ms (${spread(longest)})`);
    const longTasks = runs.map((r) => r.long.length), worst = runs.map((r) => Math.max(0, ...r.long.map((t) => t.length)));
    console.log(`    long tasks (> 50 ms) per start: ${longTasks.join(' ')}; the longest of each start (ms): ${worst.map((x) => x.toFixed(0)).join(' ')}`);
  }
}
console.log(`chromium: ${B.chromiumPath()}`);
