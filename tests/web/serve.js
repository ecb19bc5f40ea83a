// Serves the web build's folder on 127.0.0.1 as a web server would: the
// precompressed brotli or gzip form of a file when the browser takes it
// (gzip made here when the build has none), the right types, and caching:
// files named by their content hash are kept by the browser for a year,
// everything else is asked again each time and answered "not modified" by
// its validators (ETag, Last-Modified). Port 0 takes a free one.
//
//   node serve.js DIR [PORT]        prints "serving http://127.0.0.1:PORT/"
//   node serve.js DIR --size-only   prints the download size only
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.pack': 'application/octet-stream',
};
// "arrowcubes_web.0123456789.wasm": a name that changes with the content.
const HASHED = /\.[0-9a-f]{10}\.[a-z]+$/;

// A file as sent, by its form ('br', 'gzip', or '' as it is), cached by mtime.
const cache = new Map();
function body(file, stat, form) {
  const key = file + '|' + form;
  const hit = cache.get(key);
  if (hit && hit.mtime === stat.mtimeMs) return hit;
  let bytes;
  const ready = form === 'br' ? file + '.br' : form === 'gzip' ? file + '.gz' : null;
  if (ready && fs.existsSync(ready)) bytes = fs.readFileSync(ready);
  else if (form === 'gzip') bytes = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  else if (form === 'br') return null;
  else bytes = fs.readFileSync(file);
  // One tag a form: a cache must not hand gzip to a browser that asked for brotli.
  const tag = '"' + crypto.createHash('sha1').update(bytes).digest('hex').slice(0, 20) + (form ? '-' + form : '') + '"';
  const out = { mtime: stat.mtimeMs, bytes, tag };
  cache.set(key, out);
  return out;
}

// The forms a request takes, best first.
function forms(req, file) {
  const accept = req.headers['accept-encoding'] || '';
  if (path.extname(file) === '.png') return [''];
  const out = [];
  if (/\bbr\b/.test(accept)) out.push('br');
  if (/\bgzip\b/.test(accept)) out.push('gzip');
  return out.concat(['']);
}

function start(dir, port) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end('bad path');
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(root, '.' + rel);
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end('outside the folder');
      return;
    }
    fs.stat(file, (err, stat) => {
      if (err || !stat.isFile()) {
        res.writeHead(404).end('not found');
        return;
      }
      let sent, form;
      try {
        for (form of forms(req, file)) if ((sent = body(file, stat, form))) break;
      } catch (e) {
        res.writeHead(500).end(String(e));
        return;
      }
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: sent.tag,
        'Last-Modified': new Date(Math.floor(stat.mtimeMs / 1000) * 1000).toUTCString(),
        Vary: 'Accept-Encoding',
      };
      if (path.basename(file) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
      const match = req.headers['if-none-match'];
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (match ? match.split(/\s*,\s*/).includes(sent.tag) : since >= Math.floor(stat.mtimeMs / 1000) * 1000) {
        res.writeHead(304, headers).end();
        return;
      }
      if (form) headers['Content-Encoding'] = form;
      headers['Content-Length'] = sent.bytes.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : sent.bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// The bytes a browser downloads for the page on a first visit: each file
// the page loads (not the icons), in its gzip form and in its brotli form.
function downloadSize(dir) {
  const gzip = {}, br = {};
  for (const name of fs.readdirSync(dir)) {
    const file = path.join(dir, name);
    if (!fs.statSync(file).isFile() || !TYPES[path.extname(name)] || name.endsWith('.png')) continue;
    gzip[name] = fs.existsSync(file + '.gz') ? fs.statSync(file + '.gz').size
                                             : zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    if (fs.existsSync(file + '.br')) br[name] = fs.statSync(file + '.br').size;
  }
  return { gzip, br };
}

function sizeLine(dir) {
  const { gzip, br } = downloadSize(dir);
  const total = (o) => Object.values(o).reduce((a, b) => a + b, 0);
  return 'download, gzipped: ' + Object.entries(gzip).map(([k, v]) => k + ' ' + v).join(', ') + '; total ' +
         total(gzip) + ' bytes' + (Object.keys(br).length ? '; with brotli ' + total(br) + ' bytes' : '');
}

module.exports = { start, downloadSize, sizeLine };

if (require.main === module) {
  const dir = process.argv[2];
  const port = process.argv[3] === '--size-only' ? 0 : Number(process.argv[3] || 0);
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error('serve.js: no index.html in ' + dir + ' (build first: bash tools/web.sh --no-serve)');
    process.exit(2);
  }
  console.log(sizeLine(dir));
  if (process.argv[3] === '--size-only') process.exit(0);
  start(dir, port).then((server) => {
    console.log('serving http://127.0.0.1:' + server.address().port + '/');
  }, (err) => {
    console.error('serve.js: cannot listen on 127.0.0.1:' + port + ' (' + err.message + ')');
    process.exit(1);
  });
}
