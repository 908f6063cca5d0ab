// Loading as a person on a phone sees it: the app's name and a bar of the bytes downloaded from the
// first paint, each file downloaded once, and a failed, cut or stalled download said in Indonesian
// with a "Coba lagi" that gets the app going.
import assert from 'node:assert/strict';
import { stat } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import * as B from './browser.mjs';

const { onTitle, onMenu } = B;

let browser;
before(async () => { browser = await B.launch(); });
after(async () => { await browser?.close(); });

// A slow connection, so the loading screen stays up long enough to be read.
async function throttle(page, kilobytesPerSecond) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 40, downloadThroughput: kilobytesPerSecond * 1024, uploadThroughput: 64 * 1024,
  });
  return cdp;
}

// A page on a phone with a 4x slower CPU, from its first byte: its start is long enough to act in.
async function openOnSlowPhone(url) {
  const context = await browser.newContext(B.PHONE);
  const page = await context.newPage();
  const errors = B.watchErrors(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(url, { waitUntil: 'commit' });
  return { context, page, errors };
}

describe('loading', () => {
  let server;
  before(async () => { server = await B.serveCopy(); });
  after(async () => { await server?.close(); });

  test('shows the name and a growing bar of the bytes downloaded until the title is drawn', async () => {
    const context = await browser.newContext(B.PHONE);
    const page = await context.newPage();
    const errors = B.watchErrors(page);
    await throttle(page, 150);  // the code (about 240 kB) takes some 1.6 s: long enough to see the bar halfway
    await page.goto(server.url, { waitUntil: 'commit' });
    await page.waitForSelector('#loading', { state: 'visible' });
    assert.match(await page.locator('#loading h1').innerText(), /^Kuis$/);
    assert.equal(await page.evaluate(() => document.elementFromPoint(innerWidth / 2, innerHeight / 2).closest('#loading') !== null), true,
      'the loading screen is what shows');
    const progress = () => page.locator('#bar').getAttribute('aria-valuenow').then(Number);
    // Halfway: some bytes in, not all.
    await page.waitForFunction(() => {
      const v = Number(document.getElementById('bar').getAttribute('aria-valuenow'));
      return v > 0 && v < 100;
    });
    const early = await progress();
    assert.match(await page.locator('#loaded').innerText(), /^Memuat… \d+,\d MB$/);
    await page.waitForFunction((early) => Number(document.getElementById('bar').getAttribute('aria-valuenow')) > early, early);
    await B.waitFor(page, 'the title screen', onTitle(page), { timeout: 60000 });
    // The app covers the loading screen from its first frame.
    // (There the canvas, or a text of the app's accessible copy over it.)
    assert.equal(await page.evaluate(() => document.elementFromPoint(innerWidth / 2, innerHeight / 2).closest('#app') !== null), true,
      'the app, not the loading screen, is on top');
    assert.equal(await progress(), 100);
    // The bytes that came over the wire (the brotli copy this browser takes), not the code unpacked.
    const sent = (await stat(join(server.dir, 'kuis.wasm.br'))).size;
    assert.equal(await page.locator('#loaded').innerText(), `Memuat… ${(sent / 1e6).toFixed(1).replace('.', ',')} MB`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a tap on the title the moment it first shows, on a slow phone, is taken once', async () => {
    // Where "Mulai" lies, from a page that has settled.
    const look = await browser.newContext(B.PHONE);
    const { page: settled } = await B.openOnTitle(look, server.url);
    const start = await B.onTitle(settled).boundingBox();
    await look.close();
    const { context, page, errors } = await openOnSlowPhone(server.url);
    await page.waitForFunction(() => performance.getEntriesByName('kuis-first-frame').length > 0, null, { timeout: 30000, polling: 'raf' });
    const early = await page.evaluate(() => document.querySelectorAll('#mirror button').length);
    await B.touch(page, start);
    await B.waitFor(page, 'the menu', onMenu(page), { timeout: 15000 });
    await page.waitForTimeout(600);
    // Taken twice, the second press would land on the menu where "Mulai" was.
    assert.deepEqual(await B.onShow(page).then((shown) => shown.filter((s) => /^Soal|^\[Mulai\]$/.test(s))), []);
    assert.equal(await onMenu(page).count(), 1, 'still the menu');
    assert.deepEqual(errors, []);
    console.log(`(the page's buttons when the tap came: ${early})`);
    await context.close();
  });

  test('Enter pressed while the app starts, on a slow phone, opens the menu with every chapter named', async () => {
    const { context, page, errors } = await openOnSlowPhone(server.url);
    // Pressed from the page itself between two steps of the start, once SDL listens for keys and
    // before the title is drawn (the driver's own key comes too late at this speed): the press
    // waits in SDL's queue for the app's first turn. Posted to a port of the page's own as the
    // step that opens the window marks it: the press is the next task, before the step that
    // step posts (a timer polling for the mark may come only after the title).
    await page.evaluate(() => new Promise((done) => {
      const channel = new MessageChannel(), mark = performance.mark.bind(performance);
      channel.port1.onmessage = () => {
        for (const type of ['keydown', 'keyup']) window.dispatchEvent(new KeyboardEvent(type, { key: 'Enter', code: 'Enter', keyCode: 13, which: 13 }));
        done();
      };
      performance.mark = (name, options) => {
        if (name === 'kuis-step: window') channel.port2.postMessage(0);
        return mark(name, options);
      };
    }));
    assert.equal(await page.evaluate(() => performance.getEntriesByName('kuis-first-frame').length), 0, 'the title was drawn before the press');
    await B.waitFor(page, 'the menu', onMenu(page), { timeout: 15000 });
    const chapters = await page.locator('#mirror button').allInnerTexts();
    assert.equal(chapters.filter((name) => /^Bab \d+: \S/.test(name)).length, 12, chapters.join(' | '));
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('each file of the build comes from the server once, the offline copy included', async () => {
    const fresh = await B.serveCopy();
    const context = await browser.newContext(B.PHONE);
    const { page } = await B.openOnTitle(context, fresh.url);
    const cached = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      return (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
    });
    assert.ok(cached.includes('/kuis.wasm') && cached.includes('/music.ogg') && cached.includes('/'), cached.join(' '));
    const counts = {};
    for (const path of fresh.requests) counts[path] = (counts[path] || 0) + 1;
    assert.deepEqual(Object.entries(counts).filter(([, n]) => n > 1), [], `asked more than once: ${JSON.stringify(counts)}`);
    // The compressed copies are the host's to send in a file's place, never files of their own.
    assert.deepEqual(fresh.requests.filter((p) => /\.(br|gz)$/.test(p)), [], 'a precompressed copy asked for by name');
    await context.close();
    await fresh.close();
  });
});

describe('a download that fails', () => {
  // What the server does wrong, and what the page must say about it.
  const cases = [
    { name: 'the code is not found (404)', path: '/kuis.wasm', fault: { status: 404 }, says: /tidak ditemukan.*404/ },
    { name: 'the server fails (500)', path: '/kuis.wasm', fault: { status: 500 }, says: /Server sedang bermasalah \(galat 500\)/ },
    { name: 'the connection is cut mid-download', path: '/kuis.wasm', fault: { cutAfter: 200000 }, says: /Unduhan terputus/ },
    { name: 'the code arrives damaged', path: '/kuis.wasm', fault: { body: Buffer.from('\0asm\x01\0\0\0 not code') }, says: /rusak/ },
    { name: 'the download stalls mid-file, the connection kept open', path: '/kuis.wasm', fault: { stallAfter: 60000 }, says: /berhenti/ },
    { name: 'the page script is not found', path: '/kuis.js', fault: { status: 404 }, says: /tidak ditemukan.*404/ },
    { name: 'the page script\'s server fails', path: '/kuis.js', fault: { status: 503 }, says: /galat 503/ },
  ];
  for (const { name, path, fault, says } of cases) {
    test(`${name}: says so in Indonesian, and "Coba lagi" starts the app once the server is right`, async () => {
      const server = await B.serveCopy();
      server.faults.set(path, fault);
      const context = await browser.newContext(B.PHONE);
      const page = await context.newPage();
      await page.goto(server.url);
      await page.waitForSelector('#failed', { state: 'visible', timeout: 20000 });
      const message = await page.locator('#why').innerText();
      assert.match(message, says);
      assert.doesNotMatch(message, /peramban/, 'a network fault is not the browser\'s');
      assert.equal(await page.locator('#retry').innerText(), 'Coba lagi');
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'retry', 'the focus is on the way on');
      server.faults.delete(path);
      await page.locator('#retry').tap();
      await B.waitFor(page, 'the title after trying again', onTitle(page));
      assert.equal(await page.locator('#failed').isVisible(), false);
      await context.close();
      await server.close();
    });
  }
});
