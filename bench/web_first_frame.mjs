// The browser build's size and start-up, in headless Chromium from 127.0.0.1:
//   node bench/web_first_frame.mjs [WEB_DIR]      (default build/wasm/web; after cmake --build --preset wasm)
// Size: every file of the build, gzip -9 as a static host would send it. Start-up: navigation start
// to the app's first title frame on the canvas (the page's 'kuis-first-frame' mark), 360x640 at 3x
// with touch. Cold: a fresh browser profile each time (empty HTTP cache, no service worker).
// Warm: reloads in a profile that has visited once (service worker and its cache in place).
import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import * as B from '../tests/web/browser.mjs';
import { serve } from '../tests/web/serve.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const webDir = process.argv[2] || join(here, '..', 'build', 'wasm', 'web');
const RUNS = Number(process.env.KUIS_BENCH_RUNS || 9);

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => (n / 1000).toFixed(1);

let total = 0, totalRaw = 0;
console.log('file                      bytes    gzip -9');
for (const name of (await readdir(webDir)).sort()) {
  const body = await readFile(join(webDir, name));
  const gz = gzipSync(body, { level: 9 }).length;
  total += gz;
  totalRaw += body.length;
  console.log(`${name.padEnd(24)} ${String(body.length).padStart(8)} ${String(gz).padStart(9)}`);
}
console.log(`${'all files'.padEnd(24)} ${String(totalRaw).padStart(8)} ${String(total).padStart(9)}  (${kb(total)} kB gzip)`);

const server = await serve(webDir);
const browser = await B.launch();
const firstFrame = (page) => page.evaluate(() => new Promise((done) => {
  const look = () => {
    const m = performance.getEntriesByName('kuis-first-frame')[0];
    if (m) done(m.startTime); else setTimeout(look, 5);
  };
  look();
}));

const cold = [];
for (let i = 0; i < RUNS; i++) {
  const context = await browser.newContext(B.PHONE);
  const page = await context.newPage();
  await page.goto(server.url);
  cold.push(await firstFrame(page));
  await context.close();
}

const warm = [];
const context = await browser.newContext(B.PHONE);
const page = await context.newPage();
await page.goto(server.url);
await firstFrame(page);
await page.evaluate(() => navigator.serviceWorker.ready);
for (let i = 0; i < RUNS; i++) {
  await page.reload();
  warm.push(await firstFrame(page));
}
await context.close();
await browser.close();
await server.close();

const show = (xs) => xs.map((x) => x.toFixed(0)).join(' ');
console.log(`navigation -> first title frame, cold: median ${median(cold).toFixed(1)} ms (runs: ${show(cold)})`);
console.log(`navigation -> first title frame, warm: median ${median(warm).toFixed(1)} ms (runs: ${show(warm)})`);
console.log(`chromium: ${B.chromiumPath()}, ${RUNS} runs each`);
