// Lays out the web page of a build: the module's files and the shipped
// files the page fetches after its first frame, under names that carry
// their content hash (so a server may let browsers keep them for good),
// the page pointing at them, the manifest and the icons, the service
// worker with the list of every file and the build's hash, and each text or
// binary file beside its gzip and brotli forms for the server to send.
//
//   node make_page.js STAGE PAGE-SOURCES ICONS OUT
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [stage, sources, icons, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: make_page.js STAGE PAGE-SOURCES ICONS OUT');
  process.exit(2);
}
const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const read = (file) => {
  try {
    return fs.readFileSync(file);
  } catch (e) {
    console.error('make_page.js: cannot read ' + file + ' (' + e.code + ')');
    process.exit(1);
  }
};

// Written into a fresh folder beside the old one, which it then replaces:
// a half-made page is never served.
const next = out + '.new';
fs.rmSync(next, { recursive: true, force: true });
fs.mkdirSync(next, { recursive: true });

// The module's script with its local names shortened and its code folded
// (Debian's terser): a sixth less to download. Names outside a function
// stay, for the page and the module call each other by them.
async function shortened(bytes) {
  let terser;
  try {
    terser = require('terser');
  } catch (e) {
    console.error('make_page.js: no terser on NODE_PATH (Debian: node-terser; tools/web.sh installs it)');
    process.exit(1);
  }
  const out = await terser.minify(bytes.toString(), { compress: { passes: 2 }, mangle: true });
  return Buffer.from(out.code);
}

// A PNG of the game's icons with its pixel data deflated again at zlib's
// best: the image writer's own deflate is quick but loose, and the icon of
// the loading screen comes down beside the game's first files.
function tighterPng(bytes) {
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, crc]);
  };
  const parts = [bytes.subarray(0, 8)], idat = [];
  for (let at = 8; at < bytes.length;) {
    const len = bytes.readUInt32BE(at), type = bytes.toString('ascii', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + len);
    at += 12 + len;
    if (type === 'IDAT') {
      idat.push(body);
      continue;
    }
    if (type === 'IEND') parts.push(chunk('IDAT', zlib.deflateSync(zlib.inflateSync(Buffer.concat(idat)), { level: 9, memLevel: 9 })));
    parts.push(bytes.subarray(at - 12 - len, at));
  }
  const out = Buffer.concat(parts);
  return out.length < bytes.length ? out : bytes;
}
function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
  }
  return ~c >>> 0;
}

// The page's own script folded too, and its comments dropped: the page is
// the first thing on the line. Its top-level names stay (the module's script
// reads them).
async function shortPage(page) {
  let out = page.replace(/<!--[\s\S]*?-->\n?/g, '');
  const m = /(<script>)([\s\S]*?)(<\/script>)/.exec(out);
  if (m) {
    const script = (await shortened(Buffer.from(m[2]))).toString();
    out = out.slice(0, m.index) + m[1] + script + m[3] + out.slice(m.index + m[0].length);
  }
  out = out.replace(/<style>[\s\S]*?<\/style>/, (css) => css.replace(/\/\*[\s\S]*?\*\//g, ''));
  return out.replace(/\n\s+/g, '\n');
}

// The toolchain names the shipped files' package with a fresh random id at
// each link (read only by a cache this page does not use): named by their
// content instead, a build of the same sources is the same page, and the
// offline copy of a visitor stays as it is.
function sameEachBuild(script) {
  const id = hash(read(path.join(stage, 'arrowcubes_web.data'))).slice(0, 32)
    .replace(/^(.{8})(.{4})(.{4})(.{4})/, '$1-$2-$3-$4-');
  return Buffer.from(script.toString().replace(/(package_uuid\s*:\s*['"])[0-9a-f-]{36}(['"])/, '$1' + id + '$2'));
}

// The shipped files the first frame does not need (the whole font, the
// later levels), fetched by the page once it shows, as one file: a 4-byte
// little-endian length, that many bytes of JSON listing [path, size] in
// order, then the files' bytes one after another.
function laterPack(dir) {
  const list = [], parts = [];
  const walk = (rel) => {
    for (const name of fs.readdirSync(path.join(dir, rel)).sort()) {
      const r = rel ? rel + '/' + name : name;
      if (fs.statSync(path.join(dir, r)).isDirectory()) walk(r);
      else {
        const bytes = read(path.join(dir, r));
        list.push([r, bytes.length]);
        parts.push(bytes);
      }
    }
  };
  walk('');
  if (list.length === 0) {
    console.error('make_page.js: no files in ' + dir);
    process.exit(1);
  }
  const head = Buffer.from(JSON.stringify(list));
  const size = Buffer.alloc(4);
  size.writeUInt32LE(head.length, 0);
  return Buffer.concat([size, head].concat(parts));
}

async function layOut() {
  const named = {};
  for (const base of ['arrowcubes_web.js', 'arrowcubes_web.wasm', 'arrowcubes_web.data', 'arrowcubes_later.pack']) {
    let bytes = base.endsWith('.pack') ? laterPack(path.join(stage, 'later')) : read(path.join(stage, base));
    if (base.endsWith('.js')) bytes = await shortened(sameEachBuild(bytes));
    const ext = path.extname(base);
    const name = base.slice(0, -ext.length) + '.' + hash(bytes).slice(0, 10) + ext;
    fs.writeFileSync(path.join(next, name), bytes);
    named[base] = name;
  }
  for (const icon of fs.readdirSync(icons).filter((f) => f.endsWith('.png')))
    fs.writeFileSync(path.join(next, icon), tighterPng(read(path.join(icons, icon))));
  fs.copyFileSync(path.join(sources, 'manifest.webmanifest'), path.join(next, 'manifest.webmanifest'));
  const page = read(path.join(sources, 'index.html')).toString()
    .replace('__FILES__', JSON.stringify(named))
    .replace('__SCRIPT__', named['arrowcubes_web.js'])
    .replace('__DATA__', named['arrowcubes_web.data'])
    .replace('__WASM__', named['arrowcubes_web.wasm']);
  fs.writeFileSync(path.join(next, 'index.html'), await shortPage(page));

  // The build's hash covers every file the worker keeps.
  const files = fs.readdirSync(next).sort();
  const all = crypto.createHash('sha256');
  for (const f of files) all.update(f).update(read(path.join(next, f)));
  const version = all.digest('hex').slice(0, 16);
  const worker = read(path.join(sources, 'sw.js')).toString()
    .replace('__VERSION__', version)
    .replace('__FILES__', JSON.stringify(['./'].concat(files)));
  fs.writeFileSync(path.join(next, 'sw.js'), worker);

  for (const f of fs.readdirSync(next)) {
    if (f.endsWith('.png')) continue;  // already compressed
    const bytes = read(path.join(next, f));
    fs.writeFileSync(path.join(next, f + '.gz'), zlib.gzipSync(bytes, { level: 9 }));
    fs.writeFileSync(path.join(next, f + '.br'), zlib.brotliCompressSync(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }));
  }
  fs.rmSync(out, { recursive: true, force: true });
  fs.renameSync(next, out);
  console.log('web page of build ' + version + ' in ' + out);
}

layOut().catch((e) => {
  console.error('make_page.js: ' + (e.stack || e));
  process.exit(1);
});
