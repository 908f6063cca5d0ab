// The browser build's main-thread work while idle on a question, music on and off:
//   node bench/web_idle.mjs [LABEL=WEB_DIR ...]      (default: this build, build/wasm/web)
// Each build is served from 127.0.0.1 and opened at 360x640 (3x, touch) in headless Chromium;
// the title is tapped, chapter 1 chosen, and then nothing happens for KUIS_IDLE_SECONDS (10).
// Task time is CDP Performance.getMetrics' TaskDuration over that window (everything the main
// thread ran: the app, the audio callbacks, the browser's own work for the page), as a share of
// the window. Nothing probes the page inside the window; afterwards a second window of the same
// length checks that the music never stopped (the output's peak every half second).
import * as B from '../tests/web/browser.mjs';
import { serve } from '../tests/web/serve.mjs';
import { buildsFromArguments } from './web_builds.mjs';

const SECONDS = Number(process.env.KUIS_IDLE_SECONDS || 10);
const builds = buildsFromArguments();

async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

const browser = await B.launch();
const rows = [];
for (const { label, dir } of builds) {
  const server = await serve(dir);
  const context = await browser.newContext(B.PHONE);
  const page = await context.newPage();
  await page.goto(server.url);
  await B.waitFor(page, 'the title', B.onTitle(page), { timeout: 30000 });
  await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
  await B.toChapter(page, 1);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  for (const music of ['on', 'off']) {
    if (music === 'off') {
      await B.touchControl(page, B.button(page, 'Matikan musik'));
      await B.waitFor(page, 'music off', B.button(page, 'Nyalakan musik'));
    }
    await page.waitForTimeout(2000);  // what the tap set going settles (the device closes a second after the music stops)
    const start = await taskSeconds(cdp);
    const t0 = Date.now();
    await page.waitForTimeout(SECONDS * 1000);
    const busy = (await taskSeconds(cdp)) - start;
    const window = (Date.now() - t0) / 1000;
    // The music through a second window, probed every half second.
    let quietest = Infinity;
    if (music === 'on') {
      for (let i = 0; i < SECONDS * 2; i++) quietest = Math.min(quietest, await B.outputPeak(page, 500));
    }
    rows.push({ label, music, busyMs: busy * 1000, share: (busy / window) * 100, quietest });
  }
  await context.close();
  await server.close();
}
await browser.close();

console.log(`idle on question 1 for ${SECONDS} s, main-thread task time (CDP TaskDuration):`);
for (const r of rows) {
  const music = r.music === 'on' ? `music on (quietest half-second peak ${r.quietest.toFixed(3)})` : 'music off';
  console.log(`  ${r.label.padEnd(14)} ${music.padEnd(48)} ${r.busyMs.toFixed(1).padStart(7)} ms  ${r.share.toFixed(2)} %`);
}
console.log(`chromium: ${B.chromiumPath()}`);
