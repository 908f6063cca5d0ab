// Where a slow tap's turn spends its time: a CPU profile (CDP Profiler, 100 µs sampling) over
// "Lanjut" taps, or those of the kind KUIS_PROFILE_KIND names ("Lanjut", "chapter", "last", "Menu bab",
// "quit", "Batal"), at KUIS_PROFILE_RATE (4) times slower CPU, on a phone (360x640 at 3x):
//   node bench/web_tap_profile.mjs [WEB_DIR]      (default: build/wasm/web)
// Prints self and total time by function over the taps and the 300 ms after each, wasm
// functions named from the build's kuis.wasm.symbols when it lies beside WEB_DIR.
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import * as B from '../tests/web/browser.mjs';
import { frameNames, phoneOnTitle } from './web_profile.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const KIND = process.env.KUIS_PROFILE_KIND || 'Lanjut';
const RATE = Number(process.env.KUIS_PROFILE_RATE || 4);
const dir = process.argv[2] || join(here, '..', 'build', 'wasm', 'web');
const nameOf = frameNames(dir);

const { browser, server, context, page } = await phoneOnTitle(dir);
await page.waitForTimeout(1000);
const cdp = await context.newCDPSession(page);
await cdp.send('Emulation.setCPUThrottlingRate', { rate: RATE });
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
const profiles = [];
const profiled = async (locator) => {
  await cdp.send('Profiler.start');
  await B.touchControl(page, locator);
  await page.waitForTimeout(300);
  profiles.push((await cdp.send('Profiler.stop')).profile);
};
await B.touchControl(page, B.onTitle(page));
await B.waitFor(page, 'the menu', B.onMenu(page));
for (let i = 0; i < 5 && (KIND === 'quit' || KIND === 'Batal'); i++) {
  const quit = B.button(page, 'Keluar dari aplikasi'), cancel = B.quitDialog(page).getByRole('button', { name: 'Batal' });
  if (KIND === 'quit') await profiled(quit);
  else await B.touchControl(page, quit);
  await B.waitFor(page, 'the dialog', cancel);
  if (KIND === 'Batal') await profiled(cancel);
  else await B.touchControl(page, cancel);
  await B.waitFor(page, 'the menu', B.onMenu(page));
  await page.waitForTimeout(400);
}
for (let chapter = 1; chapter <= 3 && KIND !== 'quit' && KIND !== 'Batal'; chapter++) {
  const choose = B.button(page, new RegExp(`^Bab ${chapter}: `));
  if (KIND === 'chapter') await profiled(choose);
  else await B.touchControl(page, choose);
  await B.waitFor(page, 'question 1', B.words(page, 'Soal 1 dari 10'));
  for (let q = 1; q <= 10; q++) {
    await B.waitFor(page, 'an option', B.button(page, /^A\.\s/));
    await B.touchControl(page, B.button(page, /^A\.\s/));
    await B.waitFor(page, 'a verdict', B.words(page, /^(Benar|Salah)$/));
    const next = B.button(page, q < 10 ? 'Lanjut' : 'Lihat Nilai');
    if ((KIND === 'Lanjut' && q < 10 && chapter === 1) || (KIND === 'last' && q === 10)) await profiled(next);
    else await B.touchControl(page, next);
    if (q < 10) await B.waitFor(page, `question ${q + 1}`, B.words(page, `Soal ${q + 1} dari 10`));
  }
  await B.waitFor(page, 'the result', B.onResult(page));
  if (KIND === 'Menu bab') await profiled(B.button(page, 'Menu bab'));
  else await B.touchControl(page, B.button(page, 'Menu bab'));
  await B.waitFor(page, 'the menu', B.onMenu(page));
  await page.waitForTimeout(400);
}
await context.close();
await server.close();
await browser.close();

// KUIS_PROFILE_UNDER: only the samples with a function of that name (a part of it) on the stack.
const UNDER = process.env.KUIS_PROFILE_UNDER || '';
const self = new Map(), total = new Map();
for (const profile of profiles) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const dt = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; i++) {
    const ms = (dt[i + 1] || 0) / 1000;
    const node = byId.get(profile.samples[i]);
    const name = nameOf(node.callFrame);
    if (UNDER) {
      let under = false;
      for (let id = node.id; id !== undefined && !under; id = parent.get(id)) under = nameOf(byId.get(id).callFrame).includes(UNDER);
      if (!under) continue;
    }
    self.set(name, (self.get(name) || 0) + ms);
    const seen = new Set();
    for (let id = node.id; id !== undefined; id = parent.get(id)) {
      const n = nameOf(byId.get(id).callFrame);
      if (seen.has(n)) continue;
      seen.add(n);
      total.set(n, (total.get(n) || 0) + ms);
    }
  }
}
const busy = [...self.entries()].filter(([n]) => n !== '(idle)' && n !== '(program)').reduce((a, [, v]) => a + v, 0);
console.log(`${profiles.length} "${KIND}" taps at ${RATE}x CPU: ${(busy / profiles.length).toFixed(1)} ms of script per tap; per tap, ms:`);
console.log('self:');
for (const [name, ms] of [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 30))
  console.log(`${(ms / profiles.length).toFixed(2).padStart(9)}  ${name.slice(0, 150)}`);
console.log('total (self and callees):');
for (const [name, ms] of [...total.entries()].sort((a, b) => b[1] - a[1]).slice(0, 110))
  console.log(`${(ms / profiles.length).toFixed(2).padStart(9)}  ${name.slice(0, 150)}`);
