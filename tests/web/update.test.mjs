// A new build reaches a page that is open: the page looks for it when it comes back on show,
// and takes it where no attempt is lost (the title or the menu), never in the middle of a chapter.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import * as B from './browser.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const { onTitle, onQuestion } = B;

// A second build in the served folder: the page of this source with a mark of its own, bundled
// again by the build's own step (new version, new digests, new compressed copies).
async function secondBuild(dir) {
  const source = await mkdtemp(join(tmpdir(), 'kuis-next-src-'));
  try {
    await cp(join(root, 'web'), source, { recursive: true });
    const page = join(source, 'index.html');
    await writeFile(page, (await readFile(page, 'utf8')).replace('<title>', '<meta name="kuis-build" content="next">\n<title>'));
    await cp(join(dir, 'music.ogg'), join(source, 'music.ogg'));
    execFileSync('/usr/bin/python3', [join(root, 'tools', 'web_bundle.py'), source, dir, join(source, 'music.ogg')]);
  } finally {
    await rm(source, { recursive: true, force: true });
  }
}

const buildOf = (page) => page.evaluate(() => document.querySelector('meta[name="kuis-build"]')?.content || 'first');

let browser;
before(async () => { browser = await B.launch(); });
after(async () => { await browser?.close(); });

describe('a new build', () => {
  test('found on coming back mid-question waits for the menu, and is taken there', async () => {
    const server = await B.serveCopy();
    const context = await browser.newContext(B.PHONE);
    const { page, errors } = await B.openOnTitle(context, server.url);
    await B.toChapter(page, 4);
    await page.evaluate(() => { window.kuisSamePage = true; });

    await secondBuild(server.dir);
    await B.setTabHidden(page, true);
    await B.setTabHidden(page, false);
    await page.waitForFunction(() => document.body.dataset.update === 'ready', null, { timeout: 15000 });
    await B.waitFor(page, 'the question still', onQuestion(page));
    assert.equal(await page.evaluate(() => window.kuisSamePage), true, 'not reloaded mid-chapter');
    assert.equal(await buildOf(page), 'first');

    await B.touchControl(page, B.button(page, 'Menu bab'));
    await page.waitForFunction(() => !window.kuisSamePage && document.querySelector('meta[name="kuis-build"]'), null, { timeout: 15000 });
    await B.waitFor(page, 'the title of the new build', onTitle(page));
    assert.equal(await buildOf(page), 'next');
    assert.deepEqual(errors, []);
    await context.close();
    await server.close();
  });

  test('found while on the title is taken at once', async () => {
    const server = await B.serveCopy();
    const context = await browser.newContext(B.PHONE);
    const { page } = await B.openOnTitle(context, server.url);
    await secondBuild(server.dir);
    await B.setTabHidden(page, true);
    await B.setTabHidden(page, false);
    await page.waitForFunction(() => document.querySelector('meta[name="kuis-build"]'), null, { timeout: 15000 });
    await B.waitFor(page, 'the title of the new build', onTitle(page));
    assert.equal(await buildOf(page), 'next');
    await context.close();
    await server.close();
  });
});
