// What the browser tests share: Debian's Chromium through playwright-core, the build's
// folder served on 127.0.0.1, and ways to read what the app drew and to touch it.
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

// The app's own report of what it drew last (see web_loop.cpp), or null before it runs.
export async function scene(page) {
  try {
    return await page.evaluate(() => {
      const m = window.Module;
      if (!m || !m.calledRun || document.body.classList.contains('ended')) return null;
      return JSON.parse(m.UTF8ToString(m._kuis_drawn_scene()));
    });
  } catch (e) {
    if (/Execution context was destroyed|navigation/.test(String(e))) return null;  // the page is reloading
    throw e;
  }
}

export async function waitForScene(page, what, predicate, timeoutMs = 8000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await scene(page);
    if (last && last.frames > 0 && predicate(last)) return last;
    await page.waitForTimeout(25);
  }
  throw new Error(`timed out waiting for ${what}; last scene: ${JSON.stringify(last && summary(last))}`);
}

export function summary(s) {
  return s.items.filter((i) => i.name || i.text).map((i) => `${i.sequence}/${i.name}${i.text ? `="${i.text}"` : ''}`);
}

// What screen a scene is: the title, the chapter menu, a question.
export const onTitle = (s) => find(s, 'main', 'masuk_btn');
export const onMenu = (s) => find(s, 'main', 'chapter1_btn');
export const onQuestion = (s) => s.items.some((i) => /^Soal \d+ dari 10$/.test(i.text));

// From the title through the menu to question 1 of `chapter`, by touch; the question's scene.
export async function toChapter(page, chapter) {
  let s = await waitForScene(page, 'the title screen', onTitle);
  await touchControl(page, s, 'main', 'masuk_btn');
  s = await waitForScene(page, 'the menu', onMenu);
  await touchControl(page, s, 'main', `chapter${chapter}_btn`);
  return waitForScene(page, 'a question', onQuestion);
}

export function find(s, sequence, name) {
  return s.items.find((i) => i.sequence === sequence && i.name === name);
}

export function textOf(s, sequence, name) {
  const item = find(s, sequence, name);
  return item ? item.text : undefined;
}

// One finger down and up at the centre of a rectangle given in canvas CSS pixels.
export async function touch(page, rect) {
  const box = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(box.x + rect.x + rect.w / 2, box.y + rect.y + rect.h / 2);
}

export async function touchControl(page, s, sequence, name) {
  const item = find(s, sequence, name);
  if (!item) throw new Error(`${sequence}/${name} is not on show: ${summary(s).join(', ')}`);
  await touch(page, item.rect);
}

// How many of the canvas's real pixels inside a rectangle (CSS pixels) are near a colour.
export async function countColour(page, rect, [r, g, b], tolerance = 40) {
  return page.evaluate(({ rect, r, g, b, tolerance }) => {
    const canvas = document.getElementById('canvas');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const x = Math.round(rect.x * ratio), y = Math.round(rect.y * ratio);
    const w = Math.round(rect.w * ratio), h = Math.round(rect.h * ratio);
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
  }, { rect, r, g, b, tolerance });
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
