// Every kind of tap a player makes in a game, each to the frame that shows it, on a phone's screen
// (360x640 at 3x, touch) at the CPU's own speed and 4x slower (CDP throttling):
//   node bench/web_tap.mjs [LABEL=WEB_DIR ...]   (default: build/wasm/web)
// A round is one page: "Mulai", the quit control and "Batal" on the menu, the music off and on, a
// chapter, its ten options and nine "Lanjut" (the last to the result), the interstitial's "Tutup",
// "Ulangi", one option and "Menu bab" back to the menu.
// For each tap: from the touch's own time stamp to the canvas taking the new pixels (the app's
// putImageData), and to the start of the animation frame that then shows them; how long the app's
// turn that drew the frame took on the main thread; the page's main-thread task time over the tap
// and the 500 ms after it (CDP TaskDuration: the touch's handling, that turn, the accessible copy's
// update, and the driver's own look-ups); and how many canvas pixels the frame handed over. KUIS_BENCH_ROUNDS
// rounds (4) per build and speed, each a chapter of its own; the builds take turns.
import * as B from '../tests/web/browser.mjs';
import { serve } from '../tests/web/serve.mjs';
import { buildsFromArguments } from './web_builds.mjs';

const ROUNDS = Number(process.env.KUIS_BENCH_ROUNDS || 4);
const builds = buildsFromArguments();
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const spread = (xs) => { const s = [...xs].sort((a, b) => a - b); return `${s[0].toFixed(1)}–${s[s.length - 1].toFixed(1)}`; };

// Before the page's first script: the time of each touch, of the canvas's next pixels and of the
// frame after them, and the pixels handed over.
function watchTaps() {
  const tap = (window.kuisTap = { down: 0, up: 0, drawn: 0, shown: 0, pixels: 0, turn: 0 });
  addEventListener('touchstart', (e) => { Object.assign(tap, { down: e.timeStamp, up: 0, drawn: 0, shown: 0, pixels: 0, turn: 0 }); }, true);
  addEventListener('touchend', (e) => { tap.up = e.timeStamp; tap.handled = performance.now(); }, true);
  // The app's turns run from timers or from a microtask after the input's handler: the one that
  // puts the frame on the canvas is timed whole.
  const timed = (f) => function (...args) {
    const start = performance.now(), drawnBefore = tap.drawn;
    try { return f.apply(this, args); } finally {
      if (tap.down && tap.drawn && !drawnBefore) { tap.turn = performance.now() - start; tap.turnStart = start; }
    }
  };
  const timeout = window.setTimeout;
  window.setTimeout = function (f, ...rest) {
    return timeout.call(this, typeof f === 'function' ? timed(f) : f, ...rest);
  };
  const microtask = window.queueMicrotask;
  window.queueMicrotask = function (f) { return microtask.call(this, timed(f)); };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...box) {
    const result = put.call(this, image, x, y, ...box);
    if (this.canvas.id === 'canvas' && tap.down) {
      tap.pixels += box.length === 4 ? box[2] * box[3] : image.width * image.height;
      if (!tap.drawn) {
        tap.drawn = performance.now();
        requestAnimationFrame(() => { tap.shown = performance.now(); });
      }
    }
    return result;
  };
}

async function taskTime(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value * 1000;
}

async function measureTap(page, cdp, locator) {
  await page.evaluate(() => { window.kuisTap.down = 0; });
  const before = await taskTime(cdp);
  await B.touchControl(page, locator);
  await page.waitForFunction(() => window.kuisTap.shown > 0, null, { timeout: 10000 });
  await page.waitForTimeout(500);
  const main = (await taskTime(cdp)) - before;
  const t = await page.evaluate(() => window.kuisTap);
  return { handled: t.handled - t.down, turnStart: t.turnStart - t.down, up: t.up - t.down, drawn: t.drawn - t.down, shown: t.shown - t.down, turn: t.turn, main, pixels: t.pixels };
}

// The kinds of tap, in the order a round makes them (the order the table prints).
const KINDS = ['Mulai', 'quit', 'Batal', 'music', 'chapter', 'option', 'Lanjut', 'last Lanjut', 'Tutup', 'Ulangi', 'Menu bab'];
// Right after a dialog or an ad closes, a second tap where its button was waits out a double tap.
const MODAL_GUARD_MS = 350;

async function playRound(page, cdp, chapter, add) {
  const tap = async (kind, locator, shows) => {
    await B.waitFor(page, kind, locator);
    add(kind, await measureTap(page, cdp, locator));
    if (shows) await B.waitFor(page, `after ${kind}`, shows);
  };
  await tap('Mulai', B.onTitle(page), B.onMenu(page));
  await tap('quit', B.button(page, 'Keluar dari aplikasi'), B.quitDialog(page));
  await tap('Batal', B.quitDialog(page).getByRole('button', { name: 'Batal' }), B.onMenu(page));
  await page.waitForTimeout(MODAL_GUARD_MS);
  await tap('music', B.button(page, 'Matikan musik'), B.button(page, 'Nyalakan musik'));
  await tap('music', B.button(page, 'Nyalakan musik'), B.button(page, 'Matikan musik'));
  await tap('chapter', B.button(page, new RegExp(`^Bab ${chapter}: `)), B.words(page, 'Soal 1 dari 10'));
  for (let q = 1; q <= 10; q++) {
    await tap('option', B.button(page, /^A\.\s/), B.words(page, /^(Benar|Salah)$/));
    if (q < 10) await tap('Lanjut', B.button(page, 'Lanjut'), B.words(page, `Soal ${q + 1} dari 10`));
    else await tap('last Lanjut', B.button(page, 'Lihat Nilai'), B.onResult(page));
  }
  const ad = B.interstitial(page);
  await B.waitFor(page, 'the interstitial', ad, { timeout: 15000 });
  await tap('Tutup', ad.getByRole('button', { name: 'Tutup' }));
  await B.waitFor(page, 'the interstitial closed', ad, { state: 'hidden' });
  await page.waitForTimeout(MODAL_GUARD_MS);
  await tap('Ulangi', B.onResult(page), B.words(page, 'Soal 1 dari 10'));
  await tap('option', B.button(page, /^A\.\s/), B.words(page, /^(Benar|Salah)$/));
  await tap('Menu bab', B.button(page, 'Menu bab'), B.onMenu(page));
}

const servers = [];
for (const b of builds) { b.server = await serve(b.dir); servers.push(b.server); }
const browser = await B.launch();
const results = [];
for (const rate of [1, 4]) {
  const taken = builds.map((b) => ({ label: b.label, rate, taps: Object.fromEntries(KINDS.map((k) => [k, []])) }));
  results.push(...taken);
  for (let round = 1; round <= ROUNDS; round++) {
    // The builds take turns, the first one first on odd rounds.
    const order = builds.map((b, i) => i);
    if (round % 2 === 0) order.reverse();
    for (const i of order) {
      const context = await browser.newContext(B.PHONE);
      await context.addInitScript(watchTaps);
      const { page } = await B.openOnTitle(context, builds[i].server.url);
      const cdp = await context.newCDPSession(page);
      await cdp.send('Performance.enable');
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      await page.waitForTimeout(1000);  // the music and the other screens' pictures arrive
      await playRound(page, cdp, 1 + ((round - 1) % 12), (kind, t) => taken[i].taps[kind].push(t));
      await context.close();
    }
  }
}
await browser.close();
for (const s of servers) await s.close();

console.log(`taps at 360x640, DPR 3, ${ROUNDS} rounds per build and speed (medians, then the spread):`);
for (const r of results) {
  for (const kind of KINDS) {
    const xs = r.taps[kind];
    if (!xs.length) continue;
    const line = ['up', 'handled', 'turnStart', 'drawn', 'shown', 'turn', 'main'].map((k) => `${k} ${median(xs.map((x) => x[k])).toFixed(1)} ms (${spread(xs.map((x) => x[k]))})`).join(', ');
    console.log(`  ${r.label.padEnd(10)} ${r.rate}x CPU, ${kind.padEnd(11)} (${xs.length}): ${line}; pixels handed over ${(median(xs.map((x) => x.pixels)) / 1e6).toFixed(2)} M`);
  }
}
console.log('  up: touch -> the finger lifted (the driver\'s own pace); drawn: touch -> the canvas takes the pixels; shown: -> the animation frame that shows them begins; turn: the task that drew it; main: main-thread task time over the tap and 500 ms after');
console.log(`chromium: ${B.chromiumPath()}`);
