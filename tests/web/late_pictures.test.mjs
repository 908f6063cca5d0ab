// The pictures the title does not show come after the first frame, in one file (pictures.pack):
// a screen drawn before they arrive shows them once they do, exactly as if they had been there,
// and a damaged file is refused and fetched again.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';

import * as B from './browser.mjs';

const { onMenu, onTitle } = B;

let browser, server;
before(async () => {
  browser = await B.launch();
  server = await B.serveCopy();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// The canvas's pixels over the menu's chapter buttons (each with its chapter's picture), as one string.
async function menuPictures(page) {
  const boxes = await page.getByRole('button', { name: /^Bab \d+: / }).evaluateAll((els) =>
    els.map((e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; }));
  assert.equal(boxes.length, 12, 'the menu shows the twelve chapters');
  return page.evaluate((boxes) => {
    const canvas = document.getElementById('canvas');
    const at = canvas.getBoundingClientRect();
    const ratio = canvas.width / at.width;
    const copy = document.createElement('canvas');
    copy.width = 64;
    copy.height = 64 * boxes.length;
    const ctx = copy.getContext('2d');
    boxes.forEach((r, i) => ctx.drawImage(canvas, (r.x - at.x) * ratio, (r.y - at.y) * ratio, r.w * ratio, r.h * ratio, 0, 64 * i, 64, 64));
    return copy.toDataURL();
  }, boxes);
}

async function openMenu(page) {
  await B.waitFor(page, 'the title screen', onTitle(page), { timeout: 30000 });
  await B.touchControl(page, onTitle(page));
  await B.waitFor(page, 'the menu', onMenu(page));
  await page.waitForTimeout(100);  // its frame, and the page's copy of it
}

// Waits for a frame after the `frames`th.
const drawnAfter = (page, frames) => page.waitForFunction((frames) => window.kuisFrames > frames, frames, { timeout: 8000 });

// The whole canvas, as one string.
const canvasImage = (page) => page.evaluate(() => document.getElementById('canvas').toDataURL());

describe('pictures after the first frame', () => {
  let reference, title;
  before(async () => {
    const context = await browser.newContext(B.PHONE);
    await B.countFrames(context);
    const page = await context.newPage();
    const arrived = page.waitForResponse((r) => r.url().endsWith('/pictures.pack'));
    await page.goto(server.url);
    await arrived;
    await B.waitFor(page, 'the title screen', onTitle(page), { timeout: 30000 });
    await page.waitForTimeout(100);
    title = await canvasImage(page);
    await openMenu(page);
    reference = await menuPictures(page);
    await context.close();
  });

  test('a menu drawn before the pictures arrive shows them when they do, as if they had been there', async () => {
    const context = await browser.newContext(B.PHONE);
    await B.countFrames(context);
    const page = await context.newPage();
    const errors = B.watchErrors(page);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/pictures.pack', async (route) => { await held; await route.continue(); });
    await page.goto(server.url);
    await B.waitFor(page, 'the title screen', onTitle(page), { timeout: 30000 });
    await page.waitForTimeout(100);
    assert.equal(await canvasImage(page), title, 'the title needs nothing from the later file: its pictures are all built in');
    await openMenu(page);
    const without = await menuPictures(page);
    assert.notEqual(without, reference, 'no pictures yet');
    const frames = await B.presented(page);
    release();
    await drawnAfter(page, frames);  // the menu drawn again
    await B.waitFor(page, 'the menu still', onMenu(page));
    assert.equal(await menuPictures(page), reference);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a damaged file is refused, and fetched again when the page is next on show', async () => {
    const context = await browser.newContext(B.PHONE);
    await B.countFrames(context);
    const page = await context.newPage();
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    // The right length, one byte changed: only the digest tells it apart.
    const pack = await readFile(`${server.dir}/pictures.pack`);
    const damaged = Buffer.from(pack);
    damaged[damaged.length >> 1] ^= 0x40;
    server.faults.set('/pictures.pack', { body: damaged });
    await page.goto(server.url);
    await openMenu(page);
    for (let i = 0; i < 200 && !warnings.some((w) => /kuis: no pictures yet/.test(w)); i++) await page.waitForTimeout(25);
    assert.ok(warnings.some((w) => /kuis: no pictures yet/.test(w)), `the refusal said: ${warnings.join(' | ')}`);
    assert.notEqual(await menuPictures(page), reference, 'the damaged pictures are not drawn');
    server.faults.delete('/pictures.pack');
    const frames = await B.presented(page);
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    await drawnAfter(page, frames);  // the menu drawn again
    await B.waitFor(page, 'the menu still', onMenu(page));
    assert.equal(await menuPictures(page), reference);
    await context.close();
  });
});
