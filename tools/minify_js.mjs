// Gives a script's own names short ones (and drops its comments and spaces), with the minifier
// that comes with Debian's Emscripten: acorn reads the script, terser renames and writes it.
// Properties, strings and names the script does not declare (window, document, ...) stay as they are.
//
// usage: node minify_js.mjs [--toplevel] FILE [OUT]   (OUT: FILE itself when not given)
//   --toplevel  also rename the script's top-level names, all but `Module` (for the runtime's
//               kuis.js, whose top level nothing else reads; the page's scripts keep theirs)
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const terser = require('/usr/share/emscripten/third_party/terser');
const acorn = require('/usr/share/nodejs/acorn');

const args = process.argv.slice(2);
const toplevel = args[0] === '--toplevel';
if (toplevel) args.shift();
if (args.length < 1 || args.length > 2) {
  console.error('usage: node minify_js.mjs [--toplevel] FILE [OUT]');
  process.exit(2);
}
const [file, out = file] = args;

const ast = terser.AST_Node.from_mozilla_ast(acorn.parse(readFileSync(file, 'utf8'), { ecmaVersion: 2021 }));
ast.figure_out_scope({ toplevel });
ast.compute_char_frequency({});
ast.mangle_names({ toplevel, reserved: ['Module'] });
writeFileSync(out, ast.print_to_string({ beautify: false }));
