// Writes the names the closure compiler must keep as they are: every
// property the page, the module's own script (page.js and the script inside
// the game's C++), the tests and the worker may read or write across the
// compiled code's edge. The compiler renames the properties it sees only in
// the code it compiles; a report's field or a member of arrowcubesWeb read by
// the page under another name would be lost without a word. Taken from the
// sources wholesale (every ".name" and "name:"), so a new one is kept too.
//
//   node page_names.js OUT SOURCE...
'use strict';
const fs = require('fs');

const [out, ...sources] = process.argv.slice(2);
if (!out || sources.length === 0) {
  console.error('usage: page_names.js OUT SOURCE...');
  process.exit(2);
}
const names = new Set();
for (const file of sources) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (e) {
    console.error('page_names.js: cannot read ' + file + ' (' + e.code + ')');
    process.exit(1);
  }
  for (const m of text.matchAll(/\.\s*([A-Za-z_$][\w$]*)/g)) names.add(m[1]);
  for (const m of text.matchAll(/([A-Za-z_$][\w$]*)\s*:/g)) names.add(m[1]);
  for (const m of text.matchAll(/\[\s*['"]([A-Za-z_$][\w$]*)['"]\s*\]/g)) names.add(m[1]);
}
// Names the browser has that its externs lack.
const globals = ['localStorage'];
const lines = ['// Made by page_names.js: properties kept by name.', '/** @externs */'];
for (const g of globals) lines.push('var ' + g + ';');
lines.push('var arrowcubesKeptNames = {};');
for (const n of [...names].sort()) lines.push('arrowcubesKeptNames.' + n + ';');
fs.writeFileSync(out, lines.join('\n') + '\n');
