// Lighthouse's own accessibility audit of the page as a phone loads it (its mobile preset),
// run against the built page on 127.0.0.1: every audit it can score passes.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import lighthouse from 'lighthouse';
import { launch as launchChrome } from 'chrome-launcher';

import * as B from './browser.mjs';

let server, chrome;
before(async () => {
  server = await B.serveCopy();
  chrome = await launchChrome({ chromePath: B.chromiumPath(), chromeFlags: ['--headless=new', ...B.CHROMIUM_ARGS,
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])] });
});
after(async () => { await chrome?.kill(); await server?.close(); });

test('accessibility scores 100 on the mobile preset', async () => {
  const result = await lighthouse(server.url, { port: chrome.port, output: 'json', logLevel: 'error',
    onlyCategories: ['accessibility', 'best-practices'], formFactor: 'mobile', throttlingMethod: 'provided' });
  const { categories, audits } = result.lhr;
  const failing = Object.values(audits).filter((a) => a.scoreDisplayMode === 'binary' && a.score === 0).map((a) => a.id);
  console.log(`lighthouse: accessibility ${Math.round(categories.accessibility.score * 100)}, best practices ${Math.round(categories['best-practices'].score * 100)}`);
  assert.equal(categories.accessibility.score, 1, `failing audits: ${failing.join(', ')}`);
});
