// A dialog of the page's copy as a screen reader and a pointer meet it: a modal dialog, and
// nothing behind it in reach, neither in what the reader is offered nor under a click.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as B from './browser.mjs';

let browser, server;
before(async () => { browser = await B.launch(); server = await B.serveCopy(); });
after(async () => { await server?.close(); await browser?.close(); });

// What Chromium's accessibility tree offers a reader: its dialogs (and whether each is modal)
// and the buttons it does not ignore.
async function offered(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const live = nodes.filter((n) => !n.ignored);
  const modal = (n) => n.properties?.some((p) => p.name === 'modal' && p.value.value === true) ?? false;
  return {
    dialogs: live.filter((n) => n.role?.value === 'dialog').map((n) => ({ name: n.name?.value, modal: modal(n) })),
    buttons: live.filter((n) => n.role?.value === 'button').map((n) => n.name?.value),
  };
}

const focusedPiece = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return { name: a?.textContent, inDialog: !!a?.closest('[role="dialog"]') };
});

test('the quit dialog over the menu is a modal dialog, and nothing behind it is offered, focused or pressed', async () => {
  const context = await browser.newContext(B.PHONE);
  const page = await context.newPage();
  const errors = B.watchErrors(page);
  await page.goto(server.url);
  await B.waitFor(page, 'the title', B.onTitle(page));
  await B.touchControl(page, B.onTitle(page));
  await B.waitFor(page, 'the menu', B.onMenu(page));
  assert.ok((await offered(page)).buttons.some((b) => /^Bab 12: /.test(b)), 'the menu is offered while no dialog is up');

  await page.keyboard.press('Escape');
  await B.waitFor(page, 'the quit dialog', B.quitDialog(page));
  await page.waitForFunction(() => document.activeElement?.textContent === 'Batal', null, { timeout: 2000 });
  const now = await offered(page);
  assert.deepEqual(now.dialogs, [{ name: 'Keluar dari aplikasi?', modal: true }]);
  assert.deepEqual(now.buttons, ['Batal', 'Keluar'], 'only the dialog\'s buttons');

  // A click where a chapter lies behind the dialog (clear of its buttons) reaches neither that
  // button nor the chapter.
  const chapter = await page.locator('#mirror button').filter({ hasText: /^Bab 12: / }).boundingBox();
  await page.mouse.click(chapter.x + chapter.width / 2, chapter.y + chapter.height / 2);
  await page.waitForTimeout(200);
  assert.deepEqual(await focusedPiece(page), { name: 'Batal', inDialog: true }, 'the focus stays in the dialog');
  await B.waitFor(page, 'the quit dialog still up', B.quitDialog(page));
  assert.equal(await B.onQuestion(page).count(), 0, 'no chapter started');

  // Shift+Tab and Tab go round the dialog's two buttons; the first key, with no ring yet (the
  // dialog came by Escape on a menu reached by touch), shows where the focus is, as on the desktop.
  for (const [key, name] of [['Shift+Tab', 'Batal'], ['Shift+Tab', 'Keluar'], ['Tab', 'Batal']]) {
    await page.keyboard.press(key);
    await page.waitForFunction((name) => document.activeElement?.textContent === name, name, { timeout: 2000 }).catch(() => {});
    assert.deepEqual(await focusedPiece(page), { name, inDialog: true }, key);
  }
  assert.deepEqual(errors, []);
  await context.close();
});
