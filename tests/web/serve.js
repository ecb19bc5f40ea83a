// Serves the web build's folder on 127.0.0.1, compressed as a web server
// would send it (gzip when the browser takes it). Port 0 takes a free one.
//
//   node serve.js DIR [PORT]        prints "serving http://127.0.0.1:PORT/"
//   node serve.js DIR --size-only   prints the download size only
'use strict';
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
};

// The bytes of a file as sent: gzip at its best level, cached by mtime.
const cache = new Map();
function gzipped(file, stat) {
  const hit = cache.get(file);
  if (hit && hit.mtime === stat.mtimeMs) return hit.body;
  const body = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  cache.set(file, { mtime: stat.mtimeMs, body });
  return body;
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
      const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      let body;
      try {
        body = gzip ? gzipped(file, stat) : fs.readFileSync(file);
      } catch (e) {
        res.writeHead(500).end(String(e));
        return;
      }
      if (gzip) headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// The bytes a browser downloads for the page: each file gzipped.
function downloadSize(dir) {
  const out = {};
  for (const name of fs.readdirSync(dir)) {
    const file = path.join(dir, name);
    if (!fs.statSync(file).isFile() || !TYPES[path.extname(name)] || name.endsWith('.png')) continue;
    out[name] = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  }
  return out;
}

module.exports = { start, downloadSize };

if (require.main === module) {
  const dir = process.argv[2];
  const port = process.argv[3] === '--size-only' ? 0 : Number(process.argv[3] || 0);
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error('serve.js: no index.html in ' + dir + ' (build first: bash tools/web.sh --no-serve)');
    process.exit(2);
  }
  const sizes = downloadSize(dir);
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);
  console.log('download, gzipped: ' + Object.entries(sizes).map(([k, v]) => k + ' ' + v).join(', ') + '; total ' + total + ' bytes');
  if (process.argv[3] === '--size-only') process.exit(0);
  start(dir, port).then((server) => {
    console.log('serving http://127.0.0.1:' + server.address().port + '/');
  }, (err) => {
    console.error('serve.js: cannot listen on 127.0.0.1:' + port + ' (' + err.message + ')');
    process.exit(1);
  });
}
