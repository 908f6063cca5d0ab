// An idle page does nothing: with nothing due and no input, the app asks the browser for no
// animation frames and no timers, with the music on and off, and it still wakes for a touch.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import * as B from './browser.mjs';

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
    await B.countFrames(context);
    const { page, errors } = await B.openOnTitle(context, server.url);
    await B.toChapter(page, 1);
    assert.ok(await B.outputPeak(page) > 0.05, 'music playing');
    for (const music of ['on', 'off']) {
      if (music === 'off') {
        await B.touchControl(page, B.button(page, 'Matikan musik'));
        await B.waitFor(page, 'the music off', B.button(page, 'Nyalakan musik'));
        // The player closes the audio device a second after the music stops: a task that is due.
        await page.waitForFunction(() => !Module.SDL2 || !Module.SDL2.audio, null, { timeout: 5000 });
      }
      await page.waitForTimeout(100);  // the frame of the last change, and the page's copy of it, are done
      const before = await page.evaluate(() => ({ ...window.kuisWakeUps, drawn: window.kuisFrames }));
      await page.waitForTimeout(1500);  // the window watched: nothing may be asked for or drawn in it
      const during = await page.evaluate((b) => ({ frames: window.kuisWakeUps.frames - b.frames, timers: window.kuisWakeUps.timers - b.timers,
        drawn: window.kuisFrames - b.drawn }), before);
      assert.deepEqual(during, { frames: 0, timers: 0, drawn: 0 }, `music ${music}: wake-ups asked for or frames drawn while idle`);
    }
    const drawn = await B.presented(page);
    await B.touchControl(page, B.button(page, 'Nyalakan musik'));
    await B.waitFor(page, 'the music on again', B.button(page, 'Matikan musik'));
    assert.ok(await B.presented(page) > drawn, 'a frame after the touch');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
