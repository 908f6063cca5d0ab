// The browser build's size and start-up beside a static page of the same title look, in one run:
//   node bench/web_first_frame.mjs [LABEL=WEB_DIR ...]   (default: build/wasm/web)
// Size: every file a build serves, raw, as its precompressed .gz / .br where the build has one
// (else gzip -9 / brotli 11 here), and what a first visit transfers from 127.0.0.1 (Chromium
// takes brotli there, a secure context): all of it, and what is fetched before the first title frame.
// Start-up: navigation start to the app's first title frame on the canvas (the page's
// 'kuis-first-frame' mark), and to the static page's first contentful paint, 360x640 at 3x
// with touch. Cold: a fresh browser profile each time (empty HTTP cache, no service worker).
// Warm: reloads in a profile that has visited once (service worker and its cache in place).
// Beside each, the app's own share: from its code compiled and instantiated to the first frame.
// The pages take turns within each round, so machine load falls on all of them alike.
import { readdir, readFile, stat } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import * as B from '../tests/web/browser.mjs';
import { serve } from '../tests/web/serve.mjs';
import { buildsFromArguments } from './web_builds.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const RUNS = Number(process.env.KUIS_BENCH_RUNS || 9);
const builds = buildsFromArguments();

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kB = (n) => (n / 1000).toFixed(1);
const exists = (p) => stat(p).then(() => true, () => false);

// Bytes a file costs: raw, gzip and brotli (the build's own copies where it made them).
async function sizes(dir) {
  const out = {};
  for (const name of (await readdir(dir)).sort()) {
    if (/\.(gz|br)$/.test(name)) continue;
    const body = await readFile(join(dir, name));
    const gz = (await exists(join(dir, name + '.gz'))) ? (await stat(join(dir, name + '.gz'))).size : gzipSync(body, { level: 9 }).length;
    const br = (await exists(join(dir, name + '.br'))) ? (await stat(join(dir, name + '.br'))).size
      : brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    // A file stored as it is (a PNG, the music) is sent as it is.
    out[name] = { raw: body.length, gz: Math.min(gz, body.length), br: Math.min(br, body.length) };
  }
  return out;
}
const fileOf = (path) => (path.endsWith('/') ? 'index.html' : path.slice(1));
const sum = (table, paths, key) => paths.reduce((n, p) => n + (table[fileOf(p)] ? table[fileOf(p)][key] : 0), 0);

const servers = [];
for (const b of builds) {
  b.sizes = await sizes(b.dir);
  b.server = await serve(b.dir);
  servers.push(b.server);
}
const staticServer = await serve(here);
servers.push(staticServer);
const pages = [
  ...builds.map((b) => ({ label: b.label, url: b.server.url, app: b })),
  { label: 'static page', url: staticServer.url + 'title_page.html' },
];

const browser = await B.launch();
// Milliseconds from navigation start to the app's first frame, or the static page's first contentful paint.
const shown = (page, app) => page.evaluate((app) => new Promise((done) => {
  const look = () => {
    const m = app ? performance.getEntriesByName('kuis-first-frame')[0] : performance.getEntriesByName('first-contentful-paint')[0];
    if (m) done(m.startTime); else setTimeout(look, 5);
  };
  look();
}), !!app);
// The app's own share of a start: from its code compiled and instantiated to its first frame,
// and how long each of its steps took (the 'kuis-step: …' marks, each from the one before).
const appShare = (page) => page.evaluate(() => {
  const at = (name) => performance.getEntriesByName(name)[0].startTime;
  const steps = {};
  let last = at('kuis-code-ready');
  const frame = at('kuis-first-frame');  // the steps after it (the chapter texts) are no part of it
  for (const m of performance.getEntriesByType('mark').filter((m) => m.name.startsWith('kuis-step: ') && m.startTime <= frame)) {
    steps[m.name.slice('kuis-step: '.length)] = m.startTime - last;
    last = m.startTime;
  }
  steps['first frame drawn'] = at('kuis-first-frame') - last;
  return { total: at('kuis-first-frame') - at('kuis-code-ready'), steps };
});
const stepMedians = (shares) => Object.keys(shares[0].steps)
  .map((step) => `${step} ${median(shares.map((s) => s.steps[step] ?? 0)).toFixed(1)}`).join(', ');

for (const p of pages) { p.cold = []; p.warm = []; p.coldApp = []; p.warmApp = []; }
for (let i = 0; i < RUNS; i++) {
  for (const p of (i % 2 ? [...pages].reverse() : pages)) {
    const context = await browser.newContext(B.PHONE);
    const page = await context.newPage();
    const seen = p.app ? p.app.server.requests.length : 0;
    await page.goto(p.url);
    p.cold.push(await shown(page, p.app));
    if (p.app) p.coldApp.push(await appShare(page));
    if (p.app && i === 0) {
      // What the first visit fetched before the first frame (the page's own account: bodies as
      // sent, compressed), then all it asked for once the offline copy is made.
      p.app.before = await page.evaluate(() => {
        const frame = performance.getEntriesByName('kuis-first-frame')[0].startTime;
        const nav = performance.getEntriesByType('navigation')[0];
        const list = [{ name: '/', bytes: nav.encodedBodySize }];
        for (const r of performance.getEntriesByType('resource'))
          if (r.startTime < frame) list.push({ name: new URL(r.name).pathname, bytes: r.encodedBodySize });
        return list;
      });
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => caches.keys().then((k) => k.length === 1));
      await page.waitForTimeout(500);
      p.app.firstVisit = p.app.server.requests.slice(seen);
    }
    await context.close();
  }
}
const warmPages = [];
for (const p of pages) {
  const context = await browser.newContext(B.PHONE);
  const page = await context.newPage();
  await page.goto(p.url);
  await shown(page, p.app);
  if (p.app) await page.evaluate(() => navigator.serviceWorker.ready);
  warmPages.push({ p, context, page });
}
for (let i = 0; i < RUNS; i++) {
  for (const { p, page } of (i % 2 ? [...warmPages].reverse() : warmPages)) {
    await page.reload();
    p.warm.push(await shown(page, p.app));
    if (p.app) p.warmApp.push(await appShare(page));
  }
}
for (const { context } of warmPages) await context.close();
await browser.close();
for (const s of servers) await s.close();

for (const b of builds) {
  console.log(`\n${b.label}: ${b.dir}`);
  console.log('  file                        raw      gzip    brotli');
  let raw = 0, gz = 0, br = 0;
  for (const [name, s] of Object.entries(b.sizes)) {
    raw += s.raw; gz += s.gz; br += s.br;
    console.log(`  ${name.padEnd(22)} ${String(s.raw).padStart(9)} ${String(s.gz).padStart(9)} ${String(s.br).padStart(9)}`);
  }
  console.log(`  ${'all files'.padEnd(22)} ${String(raw).padStart(9)} ${String(gz).padStart(9)} ${String(br).padStart(9)}`);
  const paths = (list) => list.map((p) => (p === '/' ? '/' : p));
  const before = b.before.reduce((n, r) => n + r.bytes, 0);
  console.log(`  first visit, fetched before the first frame: ${b.before.map((r) => r.name).join(' ')}`);
  console.log(`    ${kB(before)} kB as sent (in the encoding the browser took); as gzip: ${kB(sum(b.sizes, b.before.map((r) => r.name), 'gz'))} kB, as brotli: ${kB(sum(b.sizes, b.before.map((r) => r.name), 'br'))} kB`);
  const counts = {};
  for (const r of b.firstVisit) counts[r] = (counts[r] || 0) + 1;
  console.log(`  first visit in all (page and offline copy), ${b.firstVisit.length} requests: ${Object.entries(counts).map(([r, n]) => (n > 1 ? `${r} x${n}` : r)).join(' ')}`);
  console.log(`    ${kB(sum(b.sizes, paths(b.firstVisit), 'gz'))} kB gzip, ${kB(sum(b.sizes, paths(b.firstVisit), 'br'))} kB brotli`);
}
const show = (xs) => xs.map((x) => x.toFixed(0)).join(' ');
const base = pages[pages.length - 1];
console.log(`\nnavigation -> first title frame (static page: first contentful paint), ${RUNS} runs each, medians:`);
for (const p of pages) {
  console.log(`  ${p.label.padEnd(14)} cold ${median(p.cold).toFixed(1).padStart(6)} ms (${(median(p.cold) / median(base.cold)).toFixed(2)}x)` +
    `  warm ${median(p.warm).toFixed(1).padStart(6)} ms (${(median(p.warm) / median(base.warm)).toFixed(2)}x)`);
  console.log(`  ${''.padEnd(14)} cold runs: ${show(p.cold)}; warm runs: ${show(p.warm)}`);
  if (!p.app) continue;
  console.log(`  ${''.padEnd(14)} of which code ready -> first frame: cold ${median(p.coldApp.map((s) => s.total)).toFixed(1)} ms,` +
    ` warm ${median(p.warmApp.map((s) => s.total)).toFixed(1)} ms`);
  if (Object.keys(p.coldApp[0].steps).length < 2) continue;  // a build that marks no steps
  console.log(`  ${''.padEnd(14)} by step (ms), cold: ${stepMedians(p.coldApp)}`);
  console.log(`  ${''.padEnd(14)} by step (ms), warm: ${stepMedians(p.warmApp)}`);
}
console.log(`chromium: ${B.chromiumPath()}`);
