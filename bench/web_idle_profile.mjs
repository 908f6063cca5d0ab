// Where the main thread's time goes while idle on a question with the music on:
//   node bench/web_idle_profile.mjs [WEB_DIR]      (default: build/wasm/web)
// Opens the build as bench/web_idle.mjs does, records a CPU profile (CDP Profiler, 100 µs
// sampling) over KUIS_IDLE_SECONDS (10) of idle, and prints self time by function, wasm
// functions named from the build's kuis.wasm.symbols when it lies beside WEB_DIR.
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import * as B from '../tests/web/browser.mjs';
import { frameNames, phoneOnTitle } from './web_profile.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const SECONDS = Number(process.env.KUIS_IDLE_SECONDS || 10);
const dir = process.argv[2] || join(here, '..', 'build', 'wasm', 'web');
const nameOf = frameNames(dir);

const { browser, server, context, page } = await phoneOnTitle(dir);
await B.toChapter(page, 1);
await page.waitForTimeout(2000);
const cdp = await context.newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
await cdp.send('Profiler.start');
await page.waitForTimeout(SECONDS * 1000);
const { profile } = await cdp.send('Profiler.stop');
await context.close();
await server.close();
await browser.close();

const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const self = new Map();
const dt = profile.timeDeltas;
for (let i = 0; i < profile.samples.length; i++) {
  const node = byId.get(profile.samples[i]);
  const name = nameOf(node.callFrame);
  self.set(name, (self.get(name) || 0) + (dt[i + 1] || 0) / 1000);
}
const total = [...self.entries()].filter(([n]) => n !== '(idle)' && n !== '(program)').reduce((a, [, v]) => a + v, 0);
console.log(`self time over ${SECONDS} s idle with the music on (ms; (idle) and (program) left out of the sum ${total.toFixed(1)} ms):`);
for (const [name, ms] of [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 40))
  console.log(`${ms.toFixed(2).padStart(9)}  ${name}`);
