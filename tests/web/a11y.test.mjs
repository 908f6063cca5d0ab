// The browser build as a screen-reader or keyboard user meets it: every control found by its
// role and name, the verdict, points and score read from the page's accessibility tree and
// its live region, never from pixels or a test hook; axe-core finds nothing on any screen.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';

import * as B from './browser.mjs';

const require = createRequire(import.meta.url);
const AXE = await readFile(require.resolve('axe-core/axe.min.js'), 'utf8');
const questions = JSON.parse(await readFile(new URL('../../assets/questions.json', import.meta.url), 'utf8'));
const chapterOf = (n) => questions.chapters.find((c) => c.number === n);
const LETTERS = ['a', 'b', 'c', 'd'];
const GUARD_MS = 350;
const RING_DARK = [0x10, 0x18, 0x20];  // the focus ring's outer band  // a tap right after a dialog closes, where it was, is not taken

let browser, server;
before(async () => { browser = await B.launch(); server = await B.serveCopy(); });
after(async () => { await server?.close(); await browser?.close(); });

async function open(device) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  const errors = B.watchErrors(page);
  await page.goto(server.url);
  await page.getByRole('button', { name: 'Mulai' }).waitFor();
  return { context, page, errors };
}

const said = (page) => page.locator('[aria-live="polite"]#said');
const optionName = (letter, text) => `${letter.toUpperCase()}.  ${text}`;

async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ content: AXE });
  const result = await page.evaluate(() => window.axe.run(document));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// What has the focus once it settles on `expected` (or after a while, whatever has it then).
async function focusSettles(page, expected) {
  let now = '';
  for (let i = 0; i < 100; i++) {
    now = await page.evaluate(() => document.activeElement?.textContent || '');
    if (expected instanceof RegExp ? expected.test(now) : now === expected) break;
    await page.waitForTimeout(20);
  }
  return now;
}

// Plays chapter `n` by role and name alone, right on the questions in `right`; checks every
// verdict and the points as the live region says them, then the score.
async function playByRole(page, n, right, onScreen = async () => {}) {
  const chapter = chapterOf(n);
  // Each time the live region's words change to new words, as a screen reader hears them: the
  // same words put there again are no change.
  await page.evaluate(() => {
    const region = document.querySelector('[aria-live="polite"]#said');
    let last = region.textContent;
    window.kuisHeard = [];
    new MutationObserver(() => {
      if (region.textContent === last) return;
      last = region.textContent;
      if (last) window.kuisHeard.push(last);
    }).observe(region, { childList: true, characterData: true, subtree: true });
  });
  await page.getByRole('button', { name: `Bab ${n}: ${chapter.title}` }).click();
  let points = 0;
  const expectedHeard = [];
  for (let q = 1; q <= 10; q++) {
    const question = chapter.questions[q - 1];
    await page.getByText(`Soal ${q} dari 10`, { exact: true }).waitFor();
    // Read without its blank to fill in ("...."), which says nothing.
    const asked = question.text.replace(/\s+\.{2,}$/, '');
    await page.getByText(asked, { exact: true }).waitFor();
    // The reader starts on the group of the new question's choices, whose name says the
    // progress and the question; not on the chapter's title above them again. Its first
    // choice is the next stop.
    const start = `Soal ${q} dari 10. ${asked}`;
    await assert.doesNotReject(page.waitForFunction((name) => document.activeElement?.getAttribute('role') === 'group' &&
      document.activeElement.getAttribute('aria-label') === name, start, { timeout: 2000 }), `question ${q}: the reader on ${start}`);
    const first = optionName('a', question.options.a);
    assert.equal(await page.getByRole('group', { name: start }).getByRole('button').first().textContent(), first);
    const wrong = LETTERS.find((l) => l !== question.correct);
    const letter = right.includes(q) ? question.correct : wrong;
    if (q === 1) await onScreen('a question');
    const next = q === 10 ? 'Lihat Nilai' : 'Lanjut';
    await page.getByRole('button', { name: optionName(letter, question.options[letter]) }).click();
    const verdict = right.includes(q) ? 'Benar' : 'Salah';
    points += right.includes(q) ? 1 : 0;
    // Answered once the next button shows; the live region then says it, even when it says the same
    // words as after the question before.
    await page.getByRole('button', { name: next }).waitFor();
    await assert.doesNotReject(said(page).filter({ hasText: `${verdict}. Poin: ${points}` }).waitFor({ timeout: 8000 }),
      `question ${q}: the live region says the verdict and the points`);
    expectedHeard.push(`${verdict}. Poin: ${points}`);
    assert.equal(await page.getByRole('button', { name: /^[A-D]\.\s/ }).count(), 0, 'answered: the options are no buttons now');
    await assert.doesNotReject(page.getByText(`${optionName(letter, question.options[letter])}, pilihanmu`).waitFor({ timeout: 2000 }),
      'the chosen option says so');
    if (q === 1) await onScreen('an answered question');
    await page.getByRole('button', { name: next }).click();
  }
  const score = right.length * 10;
  // The reader starts on the score, a heading, which says it: the live region need not say it again.
  const scoreWords = `Nilai kamu ${score} dari 100`;
  await page.getByRole('heading', { name: scoreWords }).waitFor();
  assert.equal(await focusSettles(page, scoreWords), scoreWords, 'the result: where the reader is');
  assert.deepEqual(await page.evaluate(() => window.kuisHeard), expectedHeard, 'each verdict said once, the same words twice too');
  await page.getByRole('button', { name: 'Ulangi' }).waitFor();
  return score;
}

describe('by role and name', () => {
  test('a whole chapter, the interstitial and the quit dialog, with no axe violation on any screen', async () => {
    for (const device of [B.PHONE, { ...B.PHONE, viewport: { width: 640, height: 360 } }]) {
      const { context, page, errors } = await open(device);
      const turned = device.viewport.width > device.viewport.height ? ' (turned)' : '';
      const check = async (screen) => assert.deepEqual(await axeViolations(page), [], `${screen}${turned}`);
      await check('the title');
      // The banner a sighted player sees below the screens is read too, last.
      const banner = 'Iklan: Kuis: asah otak setiap hari!';
      assert.equal(await page.locator('#mirror .piece').last().textContent(), banner, `the banner${turned}`);
      await page.getByRole('button', { name: 'Keluar dari aplikasi' }).click();
      const dialog = page.getByRole('dialog', { name: 'Keluar dari aplikasi?' });
      await dialog.waitFor();
      assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Batal', 'the dialog opens on its safe choice');
      await check('the quit dialog');
      await dialog.getByRole('button', { name: 'Batal' }).click();
      await page.getByRole('button', { name: 'Mulai' }).click();
      await page.getByRole('heading', { name: 'Pilih Bab' }).waitFor();
      await check('the chapter menu');
      assert.equal(await page.locator('#mirror .piece').last().textContent(), banner, `the banner on the menu${turned}`);
      await playByRole(page, 3, [1, 2, 5, 8, 9], check);
      await check('the result');
      const ad = page.getByRole('dialog', { name: 'Iklan' });
      await ad.waitFor({ timeout: 8000 });
      await ad.getByRole('img').waitFor();
      await check('the interstitial');
      await ad.getByRole('button', { name: 'Tutup' }).click();
      await page.waitForTimeout(GUARD_MS);
      await page.getByRole('button', { name: 'Menu bab' }).click();
      await page.getByRole('button', { name: 'Keluar dari aplikasi' }).click();
      await page.getByRole('dialog').getByRole('button', { name: 'Keluar' }).click();
      await page.getByRole('button', { name: 'Main lagi' }).waitFor();
      await check('goodbye');
      assert.deepEqual(errors, []);
      await context.close();
    }
  });

  test('the music button says what it will do, and keeps the focus when it turns', async () => {
    const { context, page } = await open(B.PHONE);
    const focusedName = () => page.evaluate(() => document.activeElement?.textContent);
    await page.getByRole('button', { name: 'Matikan musik' }).click();
    await page.getByRole('button', { name: 'Nyalakan musik' }).waitFor();
    await page.waitForFunction(() => document.activeElement?.textContent === 'Nyalakan musik', null, { timeout: 2000 }).catch(() => {});
    assert.equal(await focusedName(), 'Nyalakan musik', 'the reader stays on the button it pressed');
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: 'Matikan musik' }).waitFor();
    await page.waitForFunction(() => document.activeElement?.textContent === 'Matikan musik', null, { timeout: 2000 }).catch(() => {});
    assert.equal(await focusedName(), 'Matikan musik');
    assert.equal(await page.getByRole('button', { name: 'Mulai' }).count(), 1, 'Enter on it did not start the game');
    await context.close();
  });
});

describe('by keyboard alone', () => {
  test('Tab, arrows and Enter play a chapter; the focus follows the app', async () => {
    const { context, page, errors } = await open(B.PHONE);
    // The focus moves once the app has taken the key: wait for it, a while at most.
    const focused = (expected) => focusSettles(page, expected);
    await page.keyboard.press('Tab');
    assert.equal(await focused('Mulai'), 'Mulai');
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: /^Bab 1:/ }).waitFor();
    await page.keyboard.press('Tab');
    assert.match(await focused(/^Bab 1:/), /^Bab 1:/);
    await page.keyboard.press('ArrowRight');
    assert.match(await focused(/^Bab 2:/), /^Bab 2:/);
    await page.keyboard.press('Enter');
    const chapter = chapterOf(2);
    let points = 0;
    for (let q = 1; q <= 10; q++) {
      await page.getByText(`Soal ${q} dari 10`, { exact: true }).waitFor();
      await page.keyboard.press('Tab');
      const key = chapter.questions[q - 1].correct;
      await focused(optionName('a', chapter.questions[q - 1].options.a));
      for (let i = 0; i < LETTERS.indexOf(key); i++) {
        await page.keyboard.press('ArrowDown');
        await focused(optionName(LETTERS[i + 1], chapter.questions[q - 1].options[LETTERS[i + 1]]));
      }
      const option = optionName(key, chapter.questions[q - 1].options[key]);
      assert.equal(await focused(option), option);
      if (q === 1) {
        // The app draws the ring on the canvas where the focused button is: its dark band
        // just above and below the box.
        const box = await page.getByRole('button', { name: option }).boundingBox();
        const band = (y) => B.countColour(page, { x: box.x, y, width: box.width, height: 6 }, RING_DARK, 10);
        assert.ok(await band(box.y - 7) + await band(box.y + box.height + 1) > 40, 'the ring around the focused option');
        const other = await page.getByRole('button', { name: /^[A-D]\.\s/ }).nth(key === 'd' ? 0 : 3).boundingBox();
        assert.equal(await B.countColour(page, { x: other.x, y: other.y - 7, width: other.width, height: 6 }, RING_DARK, 10), 0,
          'and nowhere else');
      }
      await page.keyboard.press('Enter');
      points += 1;
      await said(page).filter({ hasText: `Benar. Poin: ${points}` }).waitFor();
      const next = q === 10 ? 'Lihat Nilai' : 'Lanjut';
      assert.equal(await focused(next), next, 'the focus moves on to the next control');
      await page.keyboard.press('Enter');
    }
    assert.equal(await focused('Nilai kamu 100 dari 100'), 'Nilai kamu 100 dari 100', 'the reader on the score');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('zoom and size', () => {
  // Every control's box on the page: at least 48 CSS pixels where `fingerSized`; and always its
  // own, no two meeting, so a tap where one is reaches that one alone.
  async function checkControls(page, where, fingerSized) {
    const boxes = await page.locator('#mirror button').evaluateAll((els) => els.filter((e) => !e.closest('[inert]')).map((e) => {
      const r = e.getBoundingClientRect();
      const hit = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
      return { name: e.textContent, x: r.x, y: r.y, w: r.width, h: r.height, reached: hit === e };
    }));
    assert.ok(boxes.length > 0, where);
    const e = 0.05;  // the page lays boxes out in 64ths of a pixel
    for (const b of boxes) {
      if (fingerSized) assert.ok(b.w >= 48 - e && b.h >= 48 - e, `${where}: ${b.name} is ${b.w}x${b.h}`);
      assert.ok(b.reached, `${where}: a tap on the middle of ${b.name} reaches it`);
      for (const o of boxes)
        if (o !== b) assert.ok(b.x + b.w <= o.x + e || o.x + o.w <= b.x + e || b.y + b.h <= o.y + e || o.y + o.h <= b.y + e,
          `${where}: ${b.name} and ${o.name} overlap`);
    }
  }

  // The smallest phones at 100 %, a phone's 360x640 and 640x360 at 200 % browser zoom, and a tall phone.
  const sizes = [
    [{ width: 320, height: 568 }, 3, true],
    [{ width: 568, height: 320 }, 3, true],
    [{ width: 180, height: 320 }, 6, false],
    [{ width: 320, height: 180 }, 6, false],
    [{ width: 412, height: 915 }, 2.625, true],  // a tall phone
  ];
  test('the page lets a person pinch-zoom; every control is at least 48 CSS pixels down to 320x568, and its own at 200 % zoom', async () => {
    for (const [viewport, deviceScaleFactor, fingerSized] of sizes) {
      const { context, page } = await open({ ...B.PHONE, viewport, deviceScaleFactor });
      const content = await page.locator('meta[name="viewport"]').getAttribute('content');
      assert.doesNotMatch(content, /user-scalable=no|maximum-scale/);
      const chapter = chapterOf(1);
      const screens = [
        ['the title', async () => {}],
        ['the menu', async () => page.getByRole('button', { name: 'Mulai' }).click()],
        ['a question', async () => page.getByRole('button', { name: /^Bab 1:/ }).click()],
        ['an answer', async () => page.getByRole('button', { name: optionName('a', chapter.questions[0].options.a) }).click()],
      ];
      for (const [screen, reach] of screens) {
        await reach();
        await page.waitForTimeout(150);
        await checkControls(page, `${viewport.width}x${viewport.height}, ${screen}`, fingerSized);
      }
      await context.close();
    }
  });
});
