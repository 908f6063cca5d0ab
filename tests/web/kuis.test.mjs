// The browser build in Debian's Chromium, as a person on a phone or a tablet uses it: real
// touches in where the controls are; out, what the page tells a screen reader and the canvas's
// real pixels at the places it names.
import assert from 'node:assert/strict';
import { readFile, rm } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import * as B from './browser.mjs';

const GREEN = [0x1b, 0x7f, 0x3b];  // the verdict "Benar"
const RED = [0xb3, 0x26, 0x1e];    // the verdict "Salah"

const questions = JSON.parse(await readFile(new URL('../../assets/questions.json', import.meta.url), 'utf8'));
const answerKey = (chapter) => questions.chapters.find((c) => c.number === chapter).questions.map((q) => q.correct);

const LETTERS = ['a', 'b', 'c', 'd'];
const option = (page, letter) => B.button(page, new RegExp(`^${letter.toUpperCase()}\\.\\s`));
const anyOption = (page) => B.button(page, /^[A-D]\.\s/);
const progress = (page) => B.words(page, /^Soal \d+ dari 10$/).first().textContent();
const verdictWords = (page) => B.words(page, /^(Benar|Salah)$/);
const chosen = (page) => B.words(page, /, pilihanmu$/).first().textContent();
const points = (page) => B.numberAfter(page, 'Poin:');
const { onTitle, onMenu } = B;
// Right after a dialog or an ad closes, a second tap where its button was waits out a double tap
// (upright, "Ulangi" lies under "Tutup"); every other tap acts at once.
const MODAL_GUARD_MS = 350;
const DOUBLE_TAP_MS = 300;

let browser;
before(async () => { browser = await B.launch(); });
after(async () => { await browser?.close(); });

async function open(server, device) {
  const context = await browser.newContext(device);
  await B.countFrames(context);
  const page = await context.newPage();
  const errors = B.watchErrors(page);
  // Everything the page loads comes from the build's folder on this server.
  page.on('request', (r) => { if (!r.url().startsWith(server.url)) errors.push(`request from outside the build: ${r.url()}`); });
  await page.goto(server.url);
  await B.waitFor(page, 'the title screen', onTitle(page));
  return { context, page, errors };
}

async function startChapter(page, chapter) {
  await B.waitFor(page, 'the title or the menu', onTitle(page).or(onMenu(page)));
  if (await onTitle(page).count()) {
    await B.touchControl(page, onTitle(page));
    await B.waitFor(page, 'the chapter menu', onMenu(page));
  }
  await B.touchControl(page, B.button(page, new RegExp(`^Bab ${chapter}: `)));
  await B.waitFor(page, 'question 1', B.words(page, 'Soal 1 dari 10'));
  await B.waitFor(page, 'its options', anyOption(page));
}

// Answers the question on show with `letter` by touch; checks the verdict, the choice and the
// points as the page says them, and the verdict's colour in the pixels where it says it is.
async function answer(page, letter, expected, pointsBefore) {
  await B.waitFor(page, `option ${letter}`, option(page, letter));
  const asked = await progress(page);
  await B.touchControl(page, option(page, letter));
  await B.waitFor(page, 'a verdict', verdictWords(page));
  const verdict = await verdictWords(page).first().textContent();
  assert.equal(verdict, expected, `${asked}: answered ${letter}`);
  assert.match(await chosen(page), new RegExp(`^${letter.toUpperCase()}\\.\\s`), 'the chosen option is marked');
  const now = pointsBefore + (expected === 'Benar' ? 1 : 0);
  assert.equal(await points(page), String(now));
  const box = await verdictWords(page).first().boundingBox();
  const [shown, other] = expected === 'Benar' ? [GREEN, RED] : [RED, GREEN];
  const inColour = await B.countColour(page, box, shown);
  assert.ok(inColour > 40, `"${verdict}" drawn in its colour where the page says it is (${inColour} pixels)`);
  assert.equal(await B.countColour(page, box, other, 30), 0, `"${verdict}" not in the other verdict's colour`);
  return now;
}

// Plays a whole chapter by touch, right on the questions in `right`, to the result screen.
async function playChapter(page, chapter, right) {
  const key = answerKey(chapter);
  await startChapter(page, chapter);
  let total = 0;
  for (let q = 1; q <= 10; q++) {
    assert.equal(await progress(page), `Soal ${q} dari 10`);
    const wrong = LETTERS.find((l) => l !== key[q - 1]);
    const letter = right.includes(q) ? key[q - 1] : wrong;
    total = await answer(page, letter, right.includes(q) ? 'Benar' : 'Salah', total);
    await B.touchControl(page, B.button(page, q < 10 ? 'Lanjut' : 'Lihat Nilai'));
    if (q < 10) {
      await B.waitFor(page, `question ${q + 1}`, B.words(page, `Soal ${q + 1} dari 10`));
      await B.waitFor(page, 'its options', anyOption(page));
    } else {
      await B.waitFor(page, 'the result', B.onResult(page));
    }
  }
  assert.equal(await B.numberAfter(page, 'Nilai kamu'), String(right.length * 10), 'score 0-100');
}

async function closeInterstitial(page) {
  const ad = B.interstitial(page);
  await B.waitFor(page, 'the interstitial', ad, { timeout: 15000 });
  // While it shows, it takes every tap: one on a control behind it does nothing. (In portrait the
  // retry button lies under the close button; its centre would close the card.)
  const close = await ad.getByRole('button', { name: 'Tutup' }).boundingBox();
  const centre = (r) => ({ x: r.x + r.width / 2, y: r.y + r.height / 2 });
  const inside = (p, r) => p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
  for (const behind of [B.behind(page, 'Ulangi'), B.behind(page, 'Menu bab')]) {
    const box = await behind.boundingBox();
    if (inside(centre(box), close)) continue;
    await B.touch(page, box);
    await page.waitForTimeout(MODAL_GUARD_MS);
    await B.waitFor(page, 'the interstitial still up', ad);
    assert.equal(await B.behind(page, 'Ulangi').count(), 1, 'still on the result behind it');
    break;
  }
  await B.touch(page, close);
  await B.waitFor(page, 'the interstitial closed', ad, { state: 'hidden' });
  await page.waitForTimeout(MODAL_GUARD_MS);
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
      await playChapter(page, chapter, right);
      await closeInterstitial(page);
      // Retry starts the chapter again with no points.
      await B.touchControl(page, B.onResult(page));
      await B.waitFor(page, 'question 1 again', B.words(page, 'Soal 1 dari 10'));
      assert.equal(await points(page), '0');
      // Menu leaves the attempt.
      await B.touchControl(page, B.button(page, 'Menu bab'));
      await B.waitFor(page, 'the chapter menu', onMenu(page));
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('turning the phone mid-question keeps the attempt, and the page follows the new places', async () => {
    const { context, page, errors } = await open(server, B.PHONE);
    const key = answerKey(2);
    await startChapter(page, 2);
    await answer(page, key[0], 'Benar', 0);
    await B.touchControl(page, B.button(page, 'Lanjut'));
    await B.waitFor(page, 'question 2', B.words(page, 'Soal 2 dari 10'));
    const wrong = LETTERS.find((l) => l !== key[1]);
    await answer(page, wrong, 'Salah', 1);
    const state = async () => ({ progress: await progress(page), chosen: await chosen(page),
      verdict: await verdictWords(page).first().textContent(), points: await points(page) });
    const before = await state();
    for (const viewport of [{ width: 640, height: 360 }, { width: 360, height: 640 }]) {
      const frames = await B.presented(page);
      const placed = await verdictWords(page).first().boundingBox();
      await page.setViewportSize(viewport);
      await page.waitForFunction((frames) => window.kuisFrames > frames, frames);
      const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      assert.deepEqual(size, [viewport.width * 3, viewport.height * 3]);
      // The page's copy moves with the drawing: the verdict's box is where it is drawn now.
      await assert.doesNotReject(page.waitForFunction((placed) => {
        const now = [...document.querySelectorAll('#mirror p')].find((e) => /^(Benar|Salah)$/.test(e.textContent));
        const box = now && now.getBoundingClientRect();
        return box && (box.x !== placed.x || box.y !== placed.y || box.width !== placed.width);
      }, placed, { timeout: 3000 }), `the page's copy placed anew at ${viewport.width}x${viewport.height}`);
      assert.deepEqual(await state(), before, `after turning to ${viewport.width}x${viewport.height}`);
      assert.ok(await B.countColour(page, await verdictWords(page).first().boundingBox(), RED) > 40, 'the verdict is drawn again where the page says');
    }
    // A finger on where the next button is drawn now moves on.
    await B.touchControl(page, B.button(page, 'Lanjut'));
    await B.waitFor(page, 'question 3', B.words(page, 'Soal 3 dari 10'));
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('after a dialog or the ad closes', () => {
  let server;
  before(async () => { server = await B.serveCopy(); });
  after(async () => { await server?.close(); });

  test('a double tap on "Tutup" keeps the result', async () => {
    const { context, page, errors } = await open(server, B.PHONE);
    await playChapter(page, 1, [1, 2, 3]);
    const ad = B.interstitial(page);
    await B.waitFor(page, 'the interstitial', ad, { timeout: 15000 });
    const close = await ad.getByRole('button', { name: 'Tutup' }).boundingBox();
    const closed = Date.now();
    await B.touch(page, close);
    // The second tap comes once the page's copy has put "Ulangi" where "Tutup" was.
    await B.waitFor(page, 'the interstitial closed', ad, { state: 'hidden' });
    await B.touch(page, close);
    const second = Date.now() - closed;
    assert.ok(second < DOUBLE_TAP_MS, `the second tap ${second} ms after the first`);
    await page.waitForTimeout(MODAL_GUARD_MS);
    assert.equal(await B.numberAfter(page, 'Nilai kamu'), '30', 'the result is kept');
    assert.equal(await B.onQuestion(page).count(), 0);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a chapter under the quit dialog opens 0.12 s after "Batal"', async () => {
    const { context, page, errors } = await open(server, B.PHONE);
    await B.touchControl(page, onTitle(page));
    await B.waitFor(page, 'the chapter menu', onMenu(page));
    const chapter = await B.button(page, /^Bab 6: /).first().boundingBox();  // under the dialog's card
    await B.touchControl(page, B.button(page, 'Keluar dari aplikasi'));
    await B.waitFor(page, 'the quit dialog', B.quitDialog(page));
    await B.touchControl(page, B.quitDialog(page).getByRole('button', { name: 'Batal' }));
    const cancelled = Date.now();
    await B.waitFor(page, 'the dialog gone', B.quitDialog(page), { state: 'hidden' });
    await page.waitForTimeout(Math.max(0, 120 - (Date.now() - cancelled)));
    await B.touch(page, chapter);
    await B.waitFor(page, 'chapter 6', B.words(page, 'Soal 1 dari 10'), { timeout: 2000 });
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('music', () => {
  let server;
  before(async () => { server = await B.serveCopy(); });
  after(async () => { await server?.close(); });

  // The driver's own calls into a page count as a person's gesture, after which the browser
  // lets a new audio context play at once: until the page's audio is open it is watched only
  // through calls that are no gesture, so the silence before a tap is the browser's rule.
  async function openUntouched() {
    const context = await browser.newContext(B.PHONE);
    const page = await context.newPage();
    const errors = B.watchErrors(page);
    const cdp = await context.newCDPSession(page);
    await page.goto(server.url);
    const audioOpen = `new Promise((done) => {
      const look = () => (window.Module && Module.SDL2 && Module.SDL2.audio ? done(Module.SDL2.audioContext.state) : setTimeout(look, 20));
      look();
    })`;
    await cdp.send('Runtime.evaluate', { expression: audioOpen, awaitPromise: true, userGesture: false });
    await B.waitFor(page, 'the title screen', onTitle(page));
    return { context, page, errors };
  }

  test('starts at the first tap, and the toggle silences and restores it', async () => {
    const { context, page, errors } = await openUntouched();
    assert.equal(await B.outputPeak(page, 400), 0, 'silent before any tap (the browser holds the audio back)');
    await B.touchControl(page, onTitle(page));
    assert.ok(await B.outputPeak(page) > 0.05, 'sound after the first tap');
    for (const [state, sounding, toggle] of [['off', false, 'Matikan musik'], ['on', true, 'Nyalakan musik']]) {
      await B.waitFor(page, 'the menu', onMenu(page));
      await B.touchControl(page, B.button(page, toggle));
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

describe('leaving the tab', () => {
  let server;
  before(async () => { server = await B.serveCopy(); });
  after(async () => { await server?.close(); });

  test('keeps the music playing while hidden or unfocused, and coming back draws the screen', async () => {
    const { context, page, errors } = await open(server, B.PHONE);
    await B.touchControl(page, onTitle(page));
    await B.waitFor(page, 'the menu', onMenu(page));
    assert.ok(await B.outputPeak(page) > 0.05, 'music playing');
    // Focus goes elsewhere first (another window), then the tab is hidden.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false });
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    assert.ok(await B.outputPeak(page, 600) > 0.05, 'music unfocused');
    await B.setTabHidden(page, true);
    assert.ok(await B.outputPeak(page, 1200) > 0.05, 'music in the background');
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'running');
    const frames = await B.presented(page);
    await B.setTabHidden(page, false);
    await page.waitForFunction((frames) => window.kuisFrames > frames, frames);  // a frame drawn on coming back
    await B.waitFor(page, 'the menu still', onMenu(page));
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
    const quit = B.button(page, 'Keluar dari aplikasi');
    // Asked first: cancelling keeps the app.
    await B.touchControl(page, quit);
    await B.waitFor(page, 'the quit dialog', B.quitDialog(page));
    await B.touchControl(page, B.quitDialog(page).getByRole('button', { name: 'Batal' }));
    await B.waitFor(page, 'the dialog gone', B.quitDialog(page), { state: 'hidden' });
    await B.waitFor(page, 'the title again', onTitle(page));
    await B.touchControl(page, quit);
    await B.waitFor(page, 'the quit dialog', B.quitDialog(page));
    await B.touchControl(page, B.quitDialog(page).getByRole('button', { name: 'Keluar', exact: true }));
    await page.waitForSelector('#goodbye', { state: 'visible' });
    assert.equal(await page.evaluate(() => document.body.dataset.exitCode), '0');
    assert.equal(await page.locator('#app').isVisible(), false);
    assert.match(await page.locator('#goodbye').innerText(), /Sampai jumpa/);
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Main lagi', 'the focus is on the way back in');
    assert.equal(await B.outputPeak(page, 300), 0, 'the music stopped');
    await page.locator('#again').tap();
    await B.waitFor(page, 'the title after playing again', onTitle(page));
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
    await B.waitFor(page, 'the title screen', onTitle(page));
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.map((e) => e.errorId), []);
    const manifest = JSON.parse(await (await page.request.get(server.url + 'manifest.webmanifest')).text());
    assert.equal(manifest.lang, 'id');
    assert.deepEqual(manifest.icons.map((i) => i.sizes).filter((v, i, a) => a.indexOf(v) === i).sort(), ['192x192', '512x512']);

    // A new version: its worker stores the new files beside the old ones and waits; the running
    // page keeps its own build's (its reload below as well) until it is closed.
    const firstCaches = await page.evaluate(() => caches.keys());
    assert.equal(firstCaches.length, 1);
    const sw = join(server.dir, 'sw.js');
    const { writeFile } = await import('node:fs/promises');
    await writeFile(sw, (await readFile(sw, 'utf8')).replace(/const VERSION\s*=\s*(['"])([^'"]*)\1/, "const VERSION = '$2-next'"));
    await Promise.all(['.br', '.gz'].map((copy) => rm(sw + copy)));  // else the server sends the older worker's copy
    await page.evaluate(async () => { const r = await navigator.serviceWorker.getRegistration(); await r.update(); });
    await B.newBuildWaiting(page);
    const bothCaches = await page.evaluate(() => caches.keys());
    assert.equal(bothCaches.length, 2);
    assert.ok(bothCaches.includes(firstCaches[0]), 'the running build keeps its files');

    assert.deepEqual(errors, []);
    errors.length = 0;
    await server.close();  // the network is gone
    await page.reload();
    await B.waitFor(page, 'the title, offline', onTitle(page));
    await startChapter(page, 3);
    await answer(page, answerKey(3)[0], 'Benar', 0);
    // Offline, the browser's own check for a newer worker script may be refused; nothing else may.
    assert.deepEqual(errors.filter((e) => !/ERR_CONNECTION_REFUSED \(\S*\/sw\.js\)$/.test(e)), []);
    await browserWithProfile.close();
  });
});
