// An idle page does nothing: with nothing due and no input, the app asks the browser for no
// animation frames and no timers, with the music on and off, and it still wakes for a touch.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import * as B from './browser.mjs';

const { onTitle, onMenu, onQuestion } = B;

// Counts every animation frame and timer the page asks for, from before its first script.
function countWakeUps() {
  window.kuisWakeUps = { frames: 0, timers: 0 };
  const frame = window.requestAnimationFrame.bind(window);
  const timeout = window.setTimeout.bind(window);
  const interval = window.setInterval.bind(window);
  window.requestAnimationFrame = (f) => { window.kuisWakeUps.frames++; return frame(f); };
  window.setTimeout = (f, ...rest) => { window.kuisWakeUps.timers++; return timeout(f, ...rest); };
  window.setInterval = (f, ...rest) => { window.kuisWakeUps.timers++; return interval(f, ...rest); };
}

let browser, server;
before(async () => { browser = await B.launch(); server = await B.serveCopy(); });
after(async () => { await browser?.close(); await server?.close(); });

describe('idle on a question', () => {
  test('no animation frames and no timers, music on and off; a touch still draws', async () => {
    const context = await browser.newContext(B.PHONE);
    await context.addInitScript(countWakeUps);
    const page = await context.newPage();
    const errors = B.watchErrors(page);
    await page.goto(server.url);
    await B.waitForScene(page, 'the title screen', onTitle);
    await page.evaluate(() => navigator.serviceWorker.ready);
    let s = await B.toChapter(page, 1);
    assert.ok(await B.outputPeak(page) > 0.05, 'music playing');
    for (const music of ['on', 'off']) {
      if (music === 'off') {
        await B.touchControl(page, s, 'music', 'stopButton');
        s = await B.waitForScene(page, 'the music off', (now) => B.find(now, 'music', 'startButton'));
        // The player closes the audio device a second after the music stops: a task that is due.
        await page.waitForFunction(() => !Module.SDL2 || !Module.SDL2.audio, null, { timeout: 5000 });
      }
      const before = await page.evaluate(() => ({ ...window.kuisWakeUps }));
      await page.waitForTimeout(1500);  // the window watched: nothing may be asked for in it
      const during = await page.evaluate((b) => ({ frames: window.kuisWakeUps.frames - b.frames, timers: window.kuisWakeUps.timers - b.timers }), before);
      assert.deepEqual(during, { frames: 0, timers: 0 }, `music ${music}: wake-ups asked for while idle`);
      assert.equal((await B.scene(page)).frames, s.frames, `music ${music}: no frame drawn while idle`);
    }
    await B.touchControl(page, s, 'music', 'startButton');
    await B.waitForScene(page, 'a frame after the touch', (now) => now.frames > s.frames && B.find(now, 'music', 'stopButton'));
    assert.deepEqual(errors, []);
    await context.close();
  });
});
