// The browser build in Debian's Chromium, as a person on a phone or a tablet uses it:
// real touches in, the app's own report of its scene and the canvas's real pixels out.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import * as B from './browser.mjs';

const GREEN = [0x1b, 0x7f, 0x3b];  // the verdict "Benar"
const RED = [0xb3, 0x26, 0x1e];    // the verdict "Salah"

const questions = JSON.parse(await readFile(new URL('../../assets/questions.json', import.meta.url), 'utf8'));
const answerKey = (chapter) => questions.chapters.find((c) => c.number === chapter).questions.map((q) => q.correct);

const isOption = (i) => i.sequence === 'quiz' && i.kind === 'control' && /^[abcd]\d*$/.test(i.name);
const isNext = (i) => i.sequence === 'quiz' && /^selanjutnya\d*_btn$/.test(i.name);
const progress = (s) => (s.items.find((i) => /^Soal \d+ dari 10$/.test(i.text)) || {}).text;
const marker = (s) => (s.items.find((i) => i.sequence === 'quiz' && /^cek_[abcd]$/.test(i.name)) || {}).name;
const { onTitle, onMenu } = B;
// Right after a dialog or an ad closes, the app ignores taps for a moment (a tap meant for the
// dialog must not land on what was under it).
const MODAL_GUARD_MS = 350;

let browser;
before(async () => { browser = await B.launch(); });
after(async () => { await browser?.close(); });

async function open(server, device) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  const errors = B.watchErrors(page);
  // Everything the page loads comes from the build's folder on this server.
  page.on('request', (r) => { if (!r.url().startsWith(server.url)) errors.push(`request from outside the build: ${r.url()}`); });
  await page.goto(server.url);
  await B.waitForScene(page, 'the title screen', onTitle);
  return { context, page, errors };
}

async function startChapter(page, chapter) {
  let s = await B.waitForScene(page, 'the title or the menu', (s) => onTitle(s) || onMenu(s));
  if (onTitle(s)) {
    await B.touchControl(page, s, 'main', 'masuk_btn');
    s = await B.waitForScene(page, 'the chapter menu', onMenu);
  }
  await B.touchControl(page, s, 'main', `chapter${chapter}_btn`);
  return B.waitForScene(page, 'question 1', (s) => progress(s) === 'Soal 1 dari 10' && s.items.some(isOption));
}

// Answers one question with `letter` and checks the verdict in the scene and in the pixels.
async function answer(page, s, letter, expected, pointsBefore) {
  const option = s.items.find((i) => isOption(i) && i.text.startsWith(`${letter.toUpperCase()}.`));
  assert.ok(option, `option ${letter} on show`);
  await B.touch(page, option.rect);
  s = await B.waitForScene(page, 'a verdict', (s) => ['Benar', 'Salah'].includes(B.textOf(s, 'quiz', 'hasiltext')));
  const verdict = B.textOf(s, 'quiz', 'hasiltext');
  assert.equal(verdict, expected, `${progress(s)}: answered ${letter}`);
  assert.equal(marker(s), `cek_${letter}`, 'the chosen option is marked');
  const points = pointsBefore + (expected === 'Benar' ? 1 : 0);
  assert.equal(B.textOf(s, 'quiz', 'pointext'), String(points));
  const rect = B.find(s, 'quiz', 'hasiltext').rect;
  const [shown, other] = expected === 'Benar' ? [GREEN, RED] : [RED, GREEN];
  const inColour = await B.countColour(page, rect, shown);
  assert.ok(inColour > 40, `"${verdict}" drawn in its colour (${inColour} pixels)`);
  assert.equal(await B.countColour(page, rect, other, 30), 0, `"${verdict}" not in the other verdict's colour`);
  return { s, points };
}

// Plays a whole chapter by touch, right on the questions in `right`, and returns the result screen.
async function playChapter(page, chapter, right) {
  const key = answerKey(chapter);
  let s = await startChapter(page, chapter);
  let points = 0;
  for (let q = 1; q <= 10; q++) {
    assert.equal(progress(s), `Soal ${q} dari 10`);
    const wrong = ['a', 'b', 'c', 'd'].find((l) => l !== key[q - 1]);
    const letter = right.includes(q) ? key[q - 1] : wrong;
    ({ s, points } = await answer(page, s, letter, right.includes(q) ? 'Benar' : 'Salah', points));
    await B.touch(page, s.items.find(isNext).rect);
    s = await B.waitForScene(page, q < 10 ? `question ${q + 1}` : 'the result', (s) =>
      q < 10 ? progress(s) === `Soal ${q + 1} dari 10` && s.items.some(isOption) : B.find(s, 'quiz', 'nilaikamu'));
  }
  assert.equal(B.textOf(s, 'quiz', 'nilaikamu'), String(right.length * 10), 'score 0-100');
  return s;
}

async function closeInterstitial(page) {
  let s = await B.waitForScene(page, 'the interstitial', (s) => s.interstitial, 15000);
  // While it shows, it takes every tap: one on a control behind it does nothing. (In portrait the
  // retry button lies under the close button; its centre would close the card.)
  const centre = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });
  const inside = (p, r) => p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
  const behind = [B.find(s, 'quiz', 'ulangi'), B.find(s, 'main', 'menu_btn')]
    .find((c) => c && !inside(centre(c.rect), s.interstitialClose));
  if (behind) {
    await B.touch(page, behind.rect);
    await page.waitForTimeout(MODAL_GUARD_MS);
    s = await B.waitForScene(page, 'the interstitial still up', (s) => s.interstitial);
    assert.ok(B.find(s, 'quiz', 'ulangi'), 'still on the result behind it');
  }
  await B.touch(page, s.interstitialClose);
  s = await B.waitForScene(page, 'the interstitial closed', (s) => !s.interstitial);
  await page.waitForTimeout(MODAL_GUARD_MS);
  return s;
}

describe('a whole chapter by touch', () => {
  let server;
  before(async () => { server = await B.serveCopy(); });
  after(async () => { await server?.close(); });

  for (const [name, device, chapter, right] of [
    ['phone, portrait, 360x640 at 3x', B.PHONE, 1, [1, 2, 4, 7, 10]],
    ['tablet, landscape, 1280x800 at 2x', B.TABLET_LANDSCAPE, 5, [1, 2, 3, 4, 5, 6, 7, 8, 9]],
  ]) {
    test(name, async () => {
      const { context, page, errors } = await open(server, device);
      const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      assert.deepEqual(size, [device.viewport.width * device.deviceScaleFactor, device.viewport.height * device.deviceScaleFactor],
        'the canvas fills the viewport at the device pixel ratio');
      let s = await playChapter(page, chapter, right);
      s = await closeInterstitial(page);
      // Retry starts the chapter again with no points.
      await B.touchControl(page, s, 'quiz', 'ulangi');
      s = await B.waitForScene(page, 'question 1 again', (s) => progress(s) === 'Soal 1 dari 10' && s.items.some(isOption));
      assert.equal(B.textOf(s, 'quiz', 'pointext'), '0');
      // Menu leaves the attempt.
      await B.touchControl(page, s, 'main', 'menu_btn');
      await B.waitForScene(page, 'the chapter menu', onMenu);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('turning the phone mid-question keeps the attempt', async () => {
    const { context, page, errors } = await open(server, B.PHONE);
    const key = answerKey(2);
    let s = await startChapter(page, 2);
    ({ s } = await answer(page, s, key[0], 'Benar', 0));
    await B.touch(page, s.items.find(isNext).rect);
    s = await B.waitForScene(page, 'question 2', (s) => progress(s) === 'Soal 2 dari 10');
    const wrong = ['a', 'b', 'c', 'd'].find((l) => l !== key[1]);
    ({ s } = await answer(page, s, wrong, 'Salah', 1));
    const before = { progress: progress(s), marker: marker(s), verdict: B.textOf(s, 'quiz', 'hasiltext'), points: B.textOf(s, 'quiz', 'pointext') };
    for (const viewport of [{ width: 640, height: 360 }, { width: 360, height: 640 }]) {
      const frames = s.frames;
      await page.setViewportSize(viewport);
      s = await B.waitForScene(page, `a frame at ${viewport.width}x${viewport.height}`, (s) => s.frames > frames);
      const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      assert.deepEqual(size, [viewport.width * 3, viewport.height * 3]);
      assert.deepEqual({ progress: progress(s), marker: marker(s), verdict: B.textOf(s, 'quiz', 'hasiltext'), points: B.textOf(s, 'quiz', 'pointext') },
        before, `after turning to ${viewport.width}x${viewport.height}`);
      assert.ok(await B.countColour(page, B.find(s, 'quiz', 'hasiltext').rect, RED) > 40, 'the verdict is drawn again');
      // Taps land on the new places: the next button still works after the second turn.
    }
    await B.touch(page, s.items.find(isNext).rect);
    await B.waitForScene(page, 'question 3', (s) => progress(s) === 'Soal 3 dari 10');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('music', () => {
  let server;
  before(async () => { server = await B.serveCopy(); });
  after(async () => { await server?.close(); });

  test('starts at the first tap, and the toggle silences and restores it', async () => {
    const { context, page, errors } = await open(server, B.PHONE);
    assert.equal(await B.outputPeak(page, 400), 0, 'silent before any tap (the browser holds the audio back)');
    let s = await B.scene(page);
    await B.touchControl(page, s, 'main', 'masuk_btn');
    assert.ok(await B.outputPeak(page) > 0.05, 'sound after the first tap');
    for (const [state, sounding] of [['off', false], ['on', true]]) {
      s = await B.waitForScene(page, 'the menu', onMenu);
      await B.touchControl(page, s, 'music', B.find(s, 'music', 'stopButton') ? 'stopButton' : 'startButton');
      // What was already queued for the speakers plays out (the page queues about 0.2 s, twice):
      // the change must be heard within a second, and then hold.
      const heard = (peak) => (sounding ? peak > 0.05 : peak < 0.001);
      let peak = await B.outputPeak(page, 200);
      for (let i = 0; i < 5 && !heard(peak); i++) peak = await B.outputPeak(page, 200);
      peak = await B.outputPeak(page);
      if (sounding) assert.ok(peak > 0.05, `sound after "${state}" (${peak})`);
      else assert.ok(peak < 0.001, `silence after "${state}" (${peak})`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// What the browser does when the tab goes to the background and comes back (a headless page is
// always on show, so the page is told so the way a browser tells it).
async function setTabHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

describe('leaving the tab', () => {
  let server;
  before(async () => { server = await B.serveCopy(); });
  after(async () => { await server?.close(); });

  test('keeps the music playing while hidden or unfocused, and coming back draws the screen', async () => {
    const { context, page, errors } = await open(server, B.PHONE);
    let s = await B.scene(page);
    await B.touchControl(page, s, 'main', 'masuk_btn');
    s = await B.waitForScene(page, 'the menu', onMenu);
    assert.ok(await B.outputPeak(page) > 0.05, 'music playing');
    // Focus goes elsewhere first (another window), then the tab is hidden.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false });
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    assert.ok(await B.outputPeak(page, 600) > 0.05, 'music unfocused');
    await setTabHidden(page, true);
    assert.ok(await B.outputPeak(page, 1200) > 0.05, 'music in the background');
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'running');
    await setTabHidden(page, false);
    await B.waitForScene(page, 'a frame drawn on coming back', (now) => now.frames > s.frames && onMenu(now));
    assert.ok(await B.outputPeak(page) > 0.05, 'music still');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('quit', () => {
  let server;
  before(async () => { server = await B.serveCopy(); });
  after(async () => { await server?.close(); });

  test('ends the app with code 0 on a goodbye screen that can start it again', async () => {
    const { context, page, errors } = await open(server, B.PHONE);
    let s = await B.scene(page);
    // Asked first: cancelling keeps the app.
    await B.touchControl(page, s, 'quit', 'quit_next');
    s = await B.waitForScene(page, 'the quit dialog', (s) => s.items.some((i) => i.sequence === 'quit' && i.name === 'quit_ok'));
    await B.touchControl(page, s, 'quit', 'quit_c');
    s = await B.waitForScene(page, 'the title again', (s) => onTitle(s) && !B.find(s, 'quit', 'quit_ok'));
    await page.waitForTimeout(MODAL_GUARD_MS);
    await B.touchControl(page, s, 'quit', 'quit_next');
    s = await B.waitForScene(page, 'the quit dialog', (s) => B.find(s, 'quit', 'quit_ok'));
    await B.touchControl(page, s, 'quit', 'quit_ok');
    await page.waitForSelector('#goodbye', { state: 'visible' });
    assert.equal(await page.evaluate(() => document.body.dataset.exitCode), '0');
    assert.equal(await page.locator('#app').isVisible(), false);
    assert.match(await page.locator('#goodbye').innerText(), /Sampai jumpa/);
    assert.equal(await B.outputPeak(page, 300), 0, 'the music stopped');
    await page.locator('#again').tap();
    await B.waitForScene(page, 'the title after playing again', onTitle);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('installed and offline', () => {
  test('the page is installable, and after one visit it starts and plays with no server', async () => {
    const server = await B.serveCopy();
    const browserWithProfile = await B.launchWithProfile(B.PHONE);
    const { context } = browserWithProfile;
    const page = context.pages()[0] || await context.newPage();
    const errors = B.watchErrors(page);
    await page.goto(server.url);
    await B.waitForScene(page, 'the title screen', onTitle);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.map((e) => e.errorId), []);
    const manifest = JSON.parse(await (await page.request.get(server.url + 'manifest.webmanifest')).text());
    assert.equal(manifest.lang, 'id');
    assert.deepEqual(manifest.icons.map((i) => i.sizes).filter((v, i, a) => a.indexOf(v) === i).sort(), ['192x192', '512x512']);

    // A new version: its worker caches the new files and drops the old cache.
    const firstCaches = await page.evaluate(() => caches.keys());
    assert.equal(firstCaches.length, 1);
    const sw = join(server.dir, 'sw.js');
    const { writeFile } = await import('node:fs/promises');
    await writeFile(sw, (await readFile(sw, 'utf8')).replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'"));
    await page.evaluate(async () => { const r = await navigator.serviceWorker.getRegistration(); await r.update(); });
    await page.waitForFunction((old) => caches.keys().then((k) => k.length === 1 && k[0] !== old), firstCaches[0], { timeout: 10000 });

    assert.deepEqual(errors, []);
    errors.length = 0;
    await server.close();  // the network is gone
    await page.reload();
    let s = await B.waitForScene(page, 'the title, offline', onTitle);
    await B.touchControl(page, s, 'main', 'masuk_btn');
    s = await B.waitForScene(page, 'the menu, offline', onMenu);
    await B.touchControl(page, s, 'main', 'chapter3_btn');
    s = await B.waitForScene(page, 'a question, offline', (s) => s.items.some(isOption));
    await answer(page, s, answerKey(3)[0], 'Benar', 0);
    // Offline, the browser's own check for a newer worker script may be refused; nothing else may.
    assert.deepEqual(errors.filter((e) => !/ERR_CONNECTION_REFUSED \(\S*\/sw\.js\)$/.test(e)), []);
    await browserWithProfile.close();
  });
});
