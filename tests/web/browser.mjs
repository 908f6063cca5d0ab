// What the browser tests share: Debian's Chromium through playwright-core, the build's
// folder served on 127.0.0.1, and ways to find the app's controls and texts as a screen reader
// does, to touch them, and to read the canvas's pixels.
import { execFileSync } from 'node:child_process';
import { cp, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { serve } from './serve.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
export const WEB_DIR = process.env.KUIS_WEB_DIR || join(here, '..', '..', 'build', 'wasm', 'web');

// The browser on PATH (Debian's chromium), or the one a setting names.
export function chromiumPath() {
  if (process.env.KUIS_CHROMIUM) return process.env.KUIS_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// This machine has no network but the loopback: keep the browser from trying its own services.
export const CHROMIUM_ARGS = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--disable-default-apps'];

export const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
export const TABLET_LANDSCAPE = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_ARGS, headless: true });
}

// A browser with a profile on disk, as a person's is: installing needs one (not incognito).
export async function launchWithProfile(device) {
  const profile = await mkdtemp(join(tmpdir(), 'kuis-profile-'));
  const context = await chromium.launchPersistentContext(profile, { ...device, executablePath: chromiumPath(), args: CHROMIUM_ARGS, headless: true });
  return { context, close: async () => { await context.close(); await rm(profile, { recursive: true, force: true }); } };
}

// A fresh copy of the build, so a test may change files (a new version) without touching the build.
export async function serveCopy() {
  const dir = await mkdtemp(join(tmpdir(), 'kuis-web-'));
  await cp(WEB_DIR, dir, { recursive: true });
  const server = await serve(dir);
  return { ...server, dir, close: async () => { await server.close(); await rm(dir, { recursive: true, force: true }); } };
}

// Collects what the page says is wrong: console errors and uncaught exceptions.
export function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`${m.text()} (${m.location().url || 'no address'})`); });
  page.on('pageerror', (e) => errors.push(String(e)));
  return errors;
}

// What the page offers a screen reader: the app's controls as buttons by their names, its
// texts as text, its dialogs as dialogs. The tests find everything this way, as a person would.
export const button = (page, name) => page.getByRole('button', { name, exact: typeof name === 'string' });
export const words = (page, text) => page.locator('#mirror p, #mirror :is(h1, h2, h3)').filter({ hasText: text instanceof RegExp ? text : exactly(text) });
const exactly = (text) => new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`);

// A control behind a dialog: on the screen, though nothing may reach it now.
export const behind = (page, name) => page.locator('#mirror button').filter({ hasText: exactly(name) });

// The screens, each by what only it shows.
export const onTitle = (page) => button(page, 'Mulai');
export const onMenu = (page) => button(page, /^Bab 1: /);
export const onQuestion = (page) => words(page, /^Soal \d+ dari 10$/);
export const onResult = (page) => button(page, 'Ulangi');
export const quitDialog = (page) => page.getByRole('dialog', { name: 'Keluar dari aplikasi?' });
export const interstitial = (page) => page.getByRole('dialog', { name: 'Iklan' });

// Everything the page's copy of the screen holds, in reading order ([name] for a button).
export async function onShow(page) {
  return page.evaluate(() => [...document.querySelectorAll('#mirror .piece')]
    .map((e) => (e.tagName === 'BUTTON' ? `[${e.textContent}]` : e.textContent || e.alt))).catch(() => ['(no page)']);
}

// Waits for `locator` to be on show (or gone, with `state: 'hidden'`), saying what was on show if it never comes.
export async function waitFor(page, what, locator, { timeout = 8000, state = 'visible' } = {}) {
  try {
    await locator.first().waitFor({ state, timeout });
  } catch (e) {
    throw new Error(`timed out waiting for ${what}; on show: ${(await onShow(page)).join(' | ')}`);
  }
}

// The number a text read as one phrase says after `label` (the points in "Poin: 3", the score
// in "Nilai kamu 90 dari 100").
export async function numberAfter(page, label) {
  return page.evaluate((label) => {
    const text = [...document.querySelectorAll('#mirror p, #mirror :is(h1, h2, h3)')].map((e) => e.textContent)
      .find((t) => t.startsWith(label + ' '));
    return text === undefined ? undefined : text.slice(label.length + 1).split(' ')[0];
  }, label);
}

// From the title through the menu to question 1 of `chapter`, by touch.
export async function toChapter(page, chapter) {
  await waitFor(page, 'the title screen', onTitle(page));
  await touchControl(page, onTitle(page));
  await waitFor(page, 'the menu', onMenu(page));
  await touchControl(page, button(page, new RegExp(`^Bab ${chapter}: `)));
  await waitFor(page, 'a question', words(page, 'Soal 1 dari 10'));
}

// One finger down and up at the centre of a box in the page's CSS pixels.
export async function touch(page, box) {
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// A finger on a control where it is on the screen, whatever is on top of it.
export async function touchControl(page, locator) {
  await locator.first().waitFor({ state: 'attached' });
  await touch(page, await locator.first().boundingBox());
}

// A page of the app at `url` in `context`, on its title, with its offline copy in place; and
// what it says is wrong from then on.
export async function openOnTitle(context, url) {
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(url);
  await waitFor(page, 'the title screen', onTitle(page));
  await page.evaluate(() => navigator.serviceWorker.ready);
  return { page, errors };
}

// Waits until a new build's worker has stored its files and waits for the next start.
export async function newBuildWaiting(page, timeoutMs = 20000) {
  const waiting = await page.evaluate(async (timeoutMs) => {
    const end = performance.now() + timeoutMs;
    for (;;) {
      const registration = await navigator.serviceWorker.getRegistration();
      if (registration && registration.waiting) return true;
      if (performance.now() > end) return false;
      await new Promise((r) => setTimeout(r, 100));
    }
  }, timeoutMs);
  if (!waiting) throw new Error(`no new build waiting after ${timeoutMs} ms`);
}

// What the browser does when the tab goes to the background and comes back (a headless page is
// always on show, so the page is told so the way a browser tells it).
export async function setTabHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Counts the frames the app puts on the canvas (each one pixel copy onto it), from before the
// page's first script: read with presented(page).
export async function countFrames(context) {
  await context.addInitScript(() => {
    window.kuisFrames = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      if (this.canvas && this.canvas.id === 'canvas') window.kuisFrames++;
      return put.apply(this, args);
    };
  });
}
export const presented = (page) => page.evaluate(() => window.kuisFrames);

// How many of the canvas's real pixels inside a box (the page's CSS pixels, as boundingBox()
// gives them) are near a colour.
export async function countColour(page, box, [r, g, b], tolerance = 40) {
  return page.evaluate(({ box, r, g, b, tolerance }) => {
    const canvas = document.getElementById('canvas');
    const at = canvas.getBoundingClientRect();
    const ratio = canvas.width / at.width;
    const x = Math.round((box.x - at.x) * ratio), y = Math.round((box.y - at.y) * ratio);
    const w = Math.round(box.width * ratio), h = Math.round(box.height * ratio);
    const copy = document.createElement('canvas');
    copy.width = w;
    copy.height = h;
    const ctx = copy.getContext('2d');
    ctx.drawImage(canvas, x, y, w, h, 0, 0, w, h);
    const data = ctx.getImageData(0, 0, w, h).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4)
      if (Math.abs(data[i] - r) <= tolerance && Math.abs(data[i + 1] - g) <= tolerance && Math.abs(data[i + 2] - b) <= tolerance) n++;
    return n;
  }, { box, r, g, b, tolerance });
}

// The loudest sample the app's audio output gave over `ms` milliseconds (0 while the
// browser keeps the audio context suspended, as it does until the first tap).
export async function outputPeak(page, ms = 500) {
  return page.evaluate(async (ms) => {
    const sdl = window.Module && Module.SDL2;
    const node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
    if (!sdl || !sdl.audioContext || !node) return 0;
    if (!window.kuisMeter || window.kuisMeter.node !== node) {
      const analyser = sdl.audioContext.createAnalyser();
      analyser.fftSize = 2048;
      node.connect(analyser);
      window.kuisMeter = { node, analyser, samples: new Float32Array(2048) };
    }
    const { analyser, samples } = window.kuisMeter;
    let peak = 0;
    const end = performance.now() + ms;
    while (performance.now() < end) {
      await new Promise((r) => setTimeout(r, 40));
      if (sdl.audioContext.state !== 'running') continue;
      analyser.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
    }
    return peak;
  }, ms);
}
