// The app hands the canvas only the parts of a frame that changed: after every step of a
// chapter, upright and turned, the canvas shows exactly the app's whole frame.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import * as B from './browser.mjs';

let browser, server;
before(async () => { browser = await B.launch(); server = await B.serveCopy(); });
after(async () => { await browser?.close(); await server?.close(); });

// Pixels where the canvas differs from the frame the app holds (its window surface), and the first
// of them. The canvas keeps colours multiplied by their opacity, so a pixel that blending left a
// shade short of opaque comes back a step off; any other pixel must come back as it went.
const differences = (page) => page.evaluate(() => {
  const sdl = Module.SDL2;
  const { width, height } = sdl.image;
  const shown = sdl.ctx.getImageData(0, 0, width, height).data, frame = sdl.image.data;
  let n = 0, first = null;
  for (let i = 0; i < frame.length; i += 4) {
    const step = frame[i + 3] === 255 ? 0 : 2;
    if (Math.abs(shown[i] - frame[i]) <= step && Math.abs(shown[i + 1] - frame[i + 1]) <= step && Math.abs(shown[i + 2] - frame[i + 2]) <= step) continue;
    if (!n++) first = `(${(i / 4) % width}, ${Math.floor(i / 4 / width)}) ${[...shown.slice(i, i + 4)]} / ${[...frame.slice(i, i + 4)]}`;
  }
  return n ? `${n} pixels, the first at ${first}` : 'none';
});

const anyOption = (page) => B.button(page, /^[A-D]\.\s/);

describe('frames handed over in parts', () => {
  test('the canvas shows the whole frame after every step, upright and turned', async () => {
    const context = await browser.newContext(B.PHONE);
    await B.countFrames(context);
    const { page, errors } = await B.openOnTitle(context, server.url);
    const settle = async (what, frames) => {
      if (frames !== undefined) await page.waitForFunction((f) => window.kuisFrames > f, frames);
      await page.waitForTimeout(150);
      assert.equal(await differences(page), 'none', what);
    };
    const step = async (what, act) => {
      const frames = await B.presented(page);
      await act();
      await settle(what, frames);
    };
    await settle('the title');
    await step('the focus ring', () => page.keyboard.press('Tab'));
    await step('the menu', () => B.touchControl(page, B.onTitle(page)));
    await step('a chapter', () => B.touchControl(page, B.button(page, /^Bab 6: /)));
    for (let q = 1; q <= 4; q++) {
      await B.waitFor(page, 'an option', anyOption(page));
      await step(`answer ${q}`, () => B.touchControl(page, anyOption(page)));
      if (q === 2) {
        await step('turned', () => page.setViewportSize({ width: 640, height: 360 }));
        await step('the music off, turned', () => B.touchControl(page, B.button(page, 'Matikan musik')));
        await step('upright again', () => page.setViewportSize({ width: 360, height: 640 }));
      }
      await step(`on from ${q}`, () => B.touchControl(page, B.button(page, 'Lanjut')));
    }
    await step('the menu', () => B.touchControl(page, B.button(page, 'Menu bab')));
    await step('the quit dialog by touch, over the menu', () => B.touchControl(page, B.button(page, 'Keluar dari aplikasi')));
    await step('the quit dialog cancelled by touch', () => B.touchControl(page, B.quitDialog(page).getByRole('button', { name: 'Batal' })));
    await page.waitForTimeout(350);  // a tap where the dialog's button was waits out a double tap
    await step('the quit dialog', () => page.keyboard.press('Escape'));
    assert.deepEqual(errors, []);
    await context.close();
  });
});
