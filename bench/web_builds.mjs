// The builds a browser bench compares, from its arguments: LABEL=WEB_DIR (or a bare WEB_DIR, its
// own label), this checkout's build/wasm/web when none is given.
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export function buildsFromArguments(args = process.argv.slice(2)) {
  const builds = args.map((arg) => {
    const at = arg.indexOf('=');
    return at > 0 ? { label: arg.slice(0, at), dir: arg.slice(at + 1) } : { label: arg, dir: arg };
  });
  if (!builds.length) builds.push({ label: 'this build', dir: join(fileURLToPath(new URL('..', import.meta.url)), 'build', 'wasm', 'web') });
  return builds;
}
