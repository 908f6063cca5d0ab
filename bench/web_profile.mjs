// What the browser profiles share: a phone's page of the build on its title, and names for a CPU
// profile's frames (wasm functions by the build's kuis.wasm.symbols, which lies beside the web
// folder; the rest by their own names).
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

import * as B from '../tests/web/browser.mjs';
import { serve } from '../tests/web/serve.mjs';

export async function phoneOnTitle(webDir) {
  const browser = await B.launch();
  const server = await serve(webDir);
  const context = await browser.newContext(B.PHONE);
  const page = await context.newPage();
  await page.goto(server.url);
  await B.waitFor(page, 'the title', B.onTitle(page), { timeout: 30000 });
  return { browser, server, context, page };
}

export function frameNames(webDir) {
  const symbolsFile = join(dirname(webDir), 'kuis.wasm.symbols');
  const symbols = new Map();
  if (existsSync(symbolsFile))
    for (const line of readFileSync(symbolsFile, 'utf8').split('\n')) {
      const at = line.indexOf(':');
      if (at > 0) symbols.set(line.slice(0, at), line.slice(at + 1));
    }
  return (frame) => {
    const m = /^\$?(\d+)$/.exec(frame.functionName) || /wasm-function\[(\d+)\]/.exec(frame.functionName);
    if (m && symbols.has(m[1])) return symbols.get(m[1]);
    return frame.functionName || `(anonymous ${frame.url.split('/').pop()}:${frame.lineNumber})`;
  };
}
