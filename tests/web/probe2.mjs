import * as B from './browser.mjs';
import { serve } from './serve.mjs';
const srv = await serve(process.argv[2]);
const browser = await B.launch();
const ctx = await browser.newContext(B.PHONE);
const page = await ctx.newPage();
await page.goto(srv.url);
let s = await B.waitForScene(page, 'title', s => B.find(s, 'main', 'masuk_btn'));
await B.touchControl(page, s, 'main', 'masuk_btn');
s = await B.waitForScene(page, 'menu', s => B.find(s, 'main', 'chapter1_btn'));
await B.touchControl(page, s, 'main', 'chapter1_btn');
s = await B.waitForScene(page, 'q', s => B.find(s, 'quiz', 'a'));
await B.touchControl(page, s, 'quiz', 'a');
s = await B.waitForScene(page, 'v', s => B.textOf(s, 'quiz', 'hasiltext') !== '....');
const r = B.find(s, 'quiz', 'hasiltext').rect; console.log(r);
console.log(await page.evaluate((rect) => {
  const canvas = document.getElementById('canvas');
  const copy = document.createElement('canvas'); copy.width = canvas.width; copy.height = canvas.height;
  const c = copy.getContext('2d'); c.drawImage(canvas, 0, 0);
  const d = c.getImageData(Math.round(rect.x*3), Math.round(rect.y*3), Math.round(rect.w*3), Math.round(rect.h*3)).data;
  const hist = {}; for (let i=0;i<d.length;i+=4) { const k = d[i]+','+d[i+1]+','+d[i+2]+','+d[i+3]; hist[k]=(hist[k]||0)+1; }
  return Object.entries(hist).sort((a,b)=>b[1]-a[1]).slice(0,8);
}, r));
await page.screenshot({ path: '/tmp/shot2.png' });
await browser.close(); await srv.close();
