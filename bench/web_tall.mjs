// How a tall phone's height is used, beside another build: at 412x915 CSS px (2.625x, touch), the
// empty band above the app's top bar and the one between the menu's last row and the banner.
//   node bench/web_tall.mjs [LABEL=WEB_DIR ...]      (default: this build, build/wasm/web)
// Both are read from the page's accessible copy: the top of the top bar's "Kuis" (the layout's own
// margin above it is 4 rows, about 4.6 px at this size), and the banner's top (50 CSS px from the
// bottom on a phone) less the bottom of the chapter 12 button (the layout's own margin there is 15
// rows, about 17 px).
import * as B from '../tests/web/browser.mjs';
import { serve } from '../tests/web/serve.mjs';
import { buildsFromArguments } from './web_builds.mjs';

const TALL = { ...B.PHONE, viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625 };
const BANNER = 50;

const browser = await B.launch();
for (const { label, dir } of buildsFromArguments()) {
  const server = await serve(dir);
  const context = await browser.newContext(TALL);
  const page = await context.newPage();
  await page.goto(server.url);
  await B.waitFor(page, 'the title', B.onTitle(page), { timeout: 30000 });
  await page.waitForTimeout(200);
  const kuis = await page.locator('#mirror p').filter({ hasText: /^Kuis$/ }).first().boundingBox();
  await B.touchControl(page, B.onTitle(page));
  await B.waitFor(page, 'the menu', B.onMenu(page));
  await page.waitForTimeout(200);
  const last = await B.button(page, /^Bab 12: /).boundingBox();
  const below = TALL.viewport.height - BANNER - (last.y + last.height);
  console.log(`${label.padEnd(12)} the top bar's label at ${kuis.y.toFixed(1)} px; below the menu's last row ${below.toFixed(1)} px`);
  await context.close();
  await server.close();
}
await browser.close();
