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

// The canvas's pixels over the chapter pictures of the menu (the left column's), as one string.
async function menuPictures(page, s) {
  const pictures = s.items.filter((i) => i.sequence === 'main' && i.kind === 'picture');
  assert.ok(pictures.length >= 12, 'the menu shows the chapters\' pictures');
  return page.evaluate((rects) => {
    const canvas = document.getElementById('canvas');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const copy = document.createElement('canvas');
    copy.width = 64;
    copy.height = 64 * rects.length;
    const ctx = copy.getContext('2d');
    rects.forEach((r, i) => ctx.drawImage(canvas, r.x * ratio, r.y * ratio, r.w * ratio, r.h * ratio, 0, 64 * i, 64, 64));
    return copy.toDataURL();
  }, pictures.map((p) => p.rect));
}

async function openMenu(page) {
  const s = await B.waitForScene(page, 'the title screen', onTitle, 30000);
  await B.touchControl(page, s, 'main', 'masuk_btn');
  return B.waitForScene(page, 'the menu', onMenu);
}

describe('pictures after the first frame', () => {
  let reference;
  before(async () => {
    const context = await browser.newContext(B.PHONE);
    const page = await context.newPage();
    const arrived = page.waitForResponse((r) => r.url().endsWith('/pictures.pack'));
    await page.goto(server.url);
    await arrived;
    const s = await openMenu(page);
    await page.waitForTimeout(100);
    reference = await menuPictures(page, s);
    await context.close();
  });

  test('a menu drawn before the pictures arrive shows them when they do, as if they had been there', async () => {
    const context = await browser.newContext(B.PHONE);
    const page = await context.newPage();
    const errors = B.watchErrors(page);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/pictures.pack', async (route) => { await held; await route.continue(); });
    await page.goto(server.url);
    const s = await openMenu(page);
    const without = await menuPictures(page, s);
    assert.notEqual(without, reference, 'no pictures yet');
    const frames = s.frames;
    release();
    await B.waitForScene(page, 'the menu drawn again', (t) => onMenu(t) && t.frames > frames);
    assert.equal(await menuPictures(page, s), reference);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a damaged file is refused, and fetched again when the page is next on show', async () => {
    const context = await browser.newContext(B.PHONE);
    const page = await context.newPage();
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    // The right length, one byte changed: only the digest tells it apart.
    const pack = await readFile(`${server.dir}/pictures.pack`);
    const damaged = Buffer.from(pack);
    damaged[damaged.length >> 1] ^= 0x40;
    server.faults.set('/pictures.pack', { body: damaged });
    await page.goto(server.url);
    const s = await openMenu(page);
    await B.waitForScene(page, 'the refusal said', () => warnings.some((w) => /kuis: no pictures yet/.test(w)));
    assert.notEqual(await menuPictures(page, s), reference, 'the damaged pictures are not drawn');
    server.faults.delete('/pictures.pack');
    const frames = (await B.scene(page)).frames;
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    await B.waitForScene(page, 'the menu drawn again', (t) => onMenu(t) && t.frames > frames);
    assert.equal(await menuPictures(page, s), reference);
    await context.close();
  });
});
