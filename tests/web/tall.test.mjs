// A tall phone (412x915 CSS pixels, about 9:20) in the browser: the app's screens reach from the
// top of the page down to the banner instead of sitting in a 9:16 box between empty bands. The
// controls are found by role and name in the page's accessible copy, which stands where the
// app draws them; a tap on the canvas itself lands on what is drawn there.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';

import * as B from './browser.mjs';

const questions = JSON.parse(await readFile(new URL('../../assets/questions.json', import.meta.url), 'utf8'));
const TALL_PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true };
const BANNER = 50;  // a phone's banner, in CSS pixels, under the app's content
const CONTENT = TALL_PHONE.viewport.height - BANNER;
const BAND_AT_MOST = 0.03 * CONTENT;  // the designed 9:16 canvas left about 66 pixels above and below
const PRIMARY_BLUE = [0x1e, 0x5a, 0xa8];

let browser, server;
before(async () => { browser = await B.launch(); server = await B.serveCopy(); });
after(async () => { await server?.close(); await browser?.close(); });

// Where the buttons on show are, in CSS pixels of the page.
async function buttonBoxes(page) {
  const boxes = [];
  for (const button of await page.getByRole('button').all()) boxes.push({ name: await button.textContent(), ...(await button.boundingBox()) });
  return boxes;
}

// The empty rows the buttons on show leave above them and under them, down to the banner.
async function bands(page) {
  const boxes = await buttonBoxes(page);
  return {
    above: Math.min(...boxes.map((b) => b.y)),
    below: CONTENT - Math.max(...boxes.map((b) => b.y + b.height)),
    lowest: boxes.reduce((a, b) => (a.y + a.height > b.y + b.height ? a : b)).name,
  };
}

test('on a 412x915 phone the screens fill the height, and taps land where the controls are drawn', async () => {
  const context = await browser.newContext(TALL_PHONE);
  const page = await context.newPage();
  const errors = B.watchErrors(page);
  await page.goto(server.url);
  const mulai = page.getByRole('button', { name: 'Mulai' });
  await mulai.waitFor();
  assert.deepEqual(await page.locator('#canvas').boundingBox(), { x: 0, y: 0, width: 412, height: 915 }, 'the canvas fills the page');
  const quit = await page.getByRole('button', { name: 'Keluar dari aplikasi' }).boundingBox();
  assert.ok(quit.y <= BAND_AT_MOST, `the top bar at the top of the page, not under a band: ${quit.y}`);

  await mulai.click();
  const chapter12 = page.getByRole('button', { name: `Bab 12: ${questions.chapters[11].title}` });
  await chapter12.waitFor();
  const menu = await bands(page);
  assert.ok(menu.above <= BAND_AT_MOST && menu.below <= BAND_AT_MOST, `the menu fills the height: ${JSON.stringify(menu)}`);
  assert.ok(/^Bab 1[12]:/.test(menu.lowest), `the last row of chapters is the lowest: ${menu.lowest}`);

  const q1 = questions.chapters[0].questions[0];
  await page.getByRole('button', { name: `Bab 1: ${questions.chapters[0].title}` }).click();
  await page.getByText('Soal 1 dari 10', { exact: true }).waitFor();
  await page.getByRole('button', { name: `A.  ${q1.options.a}` }).click();
  const next = page.getByRole('button', { name: 'Lanjut' });
  await next.waitFor();
  const answered = await bands(page);
  assert.equal(answered.lowest, 'Lanjut');
  assert.ok(answered.below <= BAND_AT_MOST, `the next button sits down by the banner: ${JSON.stringify(answered)}`);
  // Its inside (away from the label and the rounded corners) is drawn in the button's blue.
  const box = await next.boundingBox();
  const inside = { x: box.x + 10, y: box.y + 6, width: 24, height: box.height - 12 };
  assert.ok(await B.countColour(page, inside, PRIMARY_BLUE, 12) > 0.9 * inside.width * inside.height * TALL_PHONE.deviceScaleFactor ** 2,
    'the accessible button stands where the app draws it');

  // Turned and back: the next button comes back to its tall place.
  await page.setViewportSize({ width: 915, height: 412 });
  await page.waitForFunction(() => {
    const b = [...document.querySelectorAll('#mirror button')].find((e) => e.textContent === 'Lanjut');
    return b && b.getBoundingClientRect().width > 0 && b.getBoundingClientRect().bottom < 412;
  });
  await page.setViewportSize(TALL_PHONE.viewport);
  await page.waitForFunction((top) => {
    const b = [...document.querySelectorAll('#mirror button')].find((e) => e.textContent === 'Lanjut');
    return b && Math.abs(b.getBoundingClientRect().top - top) < 1;
  }, box.y);

  // With the accessible copy out of the way of pointers, a tap reaches the canvas: where the
  // next button is drawn on the taller canvas, it presses it.
  const aside = await page.addStyleTag({ content: '#mirror button.piece { pointer-events: none !important; }' });
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.getByText('Soal 2 dari 10', { exact: true }).waitFor();
  await aside.evaluate((style) => style.remove());

  // The quit dialog stays in the middle of the taller screen.
  await page.getByRole('button', { name: 'Menu bab' }).click();
  await page.getByRole('button', { name: 'Keluar dari aplikasi' }).click();
  const batal = await page.getByRole('dialog', { name: 'Keluar dari aplikasi?' }).getByRole('button', { name: 'Batal' }).boundingBox();
  const middle = batal.y + batal.height / 2;
  assert.ok(middle > CONTENT / 3 && middle < (2 * CONTENT) / 3, `the dialog in the middle third: ${middle}`);
  assert.deepEqual(errors, []);
  await context.close();
});
