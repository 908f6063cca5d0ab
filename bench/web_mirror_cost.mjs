// What the accessible copy of the scene costs the browser build, in headless Chromium from
// 127.0.0.1 (360x640 at 3x, touch):
//   node bench/web_mirror_cost.mjs [WEB_DIR]      (default build/wasm/web; after cmake --build --preset wasm)
// Through chapter 1 (option a, then "Lanjut") KUIS_BENCH_ROUNDS times, each press made through the
// app's own entry for the copy's buttons: press -> frame drawn, with the copy made after each frame
// and with it switched off, and press -> the copy's buttons in place.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import * as B from '../tests/web/browser.mjs';
import { serve } from '../tests/web/serve.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const webDir = process.argv[2] || join(here, '..', 'build', 'wasm', 'web');
const ROUNDS = Number(process.env.KUIS_BENCH_ROUNDS || 3);
const questions = JSON.parse(await readFile(join(here, '..', 'assets', 'questions.json'), 'utf8'));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const show = (xs) => `median ${median(xs).toFixed(2)} ms, max ${Math.max(...xs).toFixed(2)} ms (${xs.length} presses)`;

const server = await serve(webDir);
const browser = await B.launch();

async function run(withCopy) {
  const context = await browser.newContext(B.PHONE);
  const page = await context.newPage();
  await page.goto(server.url);
  await page.getByRole('button', { name: 'Mulai' }).waitFor();
  await page.evaluate((withCopy) => {
    const copy = Module.onScene;
    window.frames = 0;
    Module.onScene = (revision) => {
      window.frames++;
      window.frameAt = performance.now();
      if (withCopy) copy(revision);
    };
  }, withCopy);
  const toFrame = [], toCopy = [];
  const press = async (name) => {
    const [frame, copy] = await page.evaluate(([name, withCopy]) => new Promise((done) => {
      const scene = JSON.parse(Module.UTF8ToString(Module._kuis_mirror()));
      const item = scene.items.findIndex((i) => i.role === 'button' && i.name === name);
      const framesBefore = window.frames;
      const t0 = performance.now();
      Module._kuis_press(item, scene.revision);
      let frameMs = null;
      const look = () => {
        if (frameMs === null && window.frames !== framesBefore) frameMs = window.frameAt - t0;
        const copied = [...document.querySelectorAll('#mirror button')].some((b) => b.textContent !== name);
        if (frameMs !== null && (copied || !withCopy)) done([frameMs, performance.now() - t0]);
        else setTimeout(look, 0);
      };
      look();
    }), [name, withCopy]);
    toFrame.push(frame);
    if (withCopy) toCopy.push(copy);
  };
  const chapter = questions.chapters.find((c) => c.number === 1);
  await press('Mulai');
  await press(`Bab 1: ${chapter.title}`);
  for (let round = 0; round < ROUNDS; round++) {
    for (let q = 1; q <= 10; q++) {
      await press(`A.  ${chapter.questions[q - 1].options.a}`);
      await press(q === 10 ? 'Lihat Nilai' : 'Lanjut');
    }
    await press('Ulangi');
  }
  await context.close();
  return { toFrame, toCopy };
}

// Turn about, so neither mode always runs on a warm browser.
const on = [], off = [], copied = [];
for (let i = 0; i < 2; i++) {
  const a = await run(true), b = await run(false);
  on.push(...a.toFrame);
  copied.push(...a.toCopy);
  off.push(...b.toFrame);
}
console.log(`press -> frame, the copy made after each frame: ${show(on)}`);
console.log(`press -> frame, no copy:                         ${show(off)}`);
console.log(`press -> the copy's buttons in place:            ${show(copied)}`);
await browser.close();
await server.close();
