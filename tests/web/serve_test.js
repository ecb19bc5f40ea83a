// The page's server: the compressed form a browser asks for, the caching a
// file's name allows, validators that answer "not modified", and nothing
// from outside its folder.
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const serve = require('./serve.js');

function get(port, pathname, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: pathname, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

function plain(res) {
  const e = res.headers['content-encoding'];
  return e === 'br' ? zlib.brotliDecompressSync(res.body) : e === 'gzip' ? zlib.gunzipSync(res.body) : res.body;
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'arrowcubes-serve-'));
  const wasm = Buffer.alloc(5000, 7), page = Buffer.from('<!doctype html><title>t</title>'.repeat(20)), script = Buffer.from('var x = 1;'.repeat(100));
  fs.writeFileSync(path.join(dir, 'app.0123456789.wasm'), wasm);
  fs.writeFileSync(path.join(dir, 'app.0123456789.wasm.br'), zlib.brotliCompressSync(wasm));
  fs.writeFileSync(path.join(dir, 'app.0123456789.wasm.gz'), zlib.gzipSync(wasm));
  fs.writeFileSync(path.join(dir, 'index.html'), page);
  fs.writeFileSync(path.join(dir, 'plain.js'), script);
  fs.writeFileSync(path.join(os.tmpdir(), 'arrowcubes-serve-secret'), 'no');
  const server = await serve.start(dir, 0);
  const port = server.address().port;
  let failed = 0, passed = 0;
  const cases = [
    ['a hashed file, brotli taken: brotli, kept a year', async () => {
      const r = await get(port, '/app.0123456789.wasm', { 'accept-encoding': 'gzip, deflate, br' });
      assert.strictEqual(r.status, 200);
      assert.strictEqual(r.headers['content-encoding'], 'br');
      assert.strictEqual(r.headers['content-type'], 'application/wasm');
      assert.match(r.headers['cache-control'], /max-age=31536000/);
      assert.match(r.headers['cache-control'], /immutable/);
      assert.ok(plain(r).equals(wasm));
    }],
    ['gzip alone taken: gzip, with a tag of its own', async () => {
      const g = await get(port, '/app.0123456789.wasm', { 'accept-encoding': 'gzip' });
      const b = await get(port, '/app.0123456789.wasm', { 'accept-encoding': 'br' });
      assert.strictEqual(g.headers['content-encoding'], 'gzip');
      assert.ok(plain(g).equals(wasm));
      assert.notStrictEqual(g.headers.etag, b.headers.etag);
      assert.strictEqual(g.headers.vary, 'Accept-Encoding');
    }],
    ['nothing taken: the file as it is', async () => {
      const r = await get(port, '/app.0123456789.wasm');
      assert.strictEqual(r.headers['content-encoding'], undefined);
      assert.ok(r.body.equals(wasm));
    }],
    ['no precompressed form: gzipped here', async () => {
      const r = await get(port, '/plain.js', { 'accept-encoding': 'gzip, br' });
      assert.strictEqual(r.headers['content-encoding'], 'gzip');
      assert.ok(plain(r).equals(script));
    }],
    ['the page: asked again each time, with validators', async () => {
      const r = await get(port, '/', { 'accept-encoding': 'gzip' });
      assert.strictEqual(r.status, 200);
      assert.strictEqual(r.headers['cache-control'], 'no-cache');
      assert.ok(r.headers.etag && r.headers['last-modified']);
      assert.ok(plain(r).equals(page));
      const same = await get(port, '/index.html', { 'accept-encoding': 'gzip', 'if-none-match': r.headers.etag });
      assert.strictEqual(same.status, 304);
      assert.strictEqual(same.body.length, 0);
      const since = await get(port, '/index.html', { 'if-modified-since': r.headers['last-modified'] });
      assert.strictEqual(since.status, 304);
      const other = await get(port, '/index.html', { 'accept-encoding': 'gzip', 'if-none-match': '"something-else"' });
      assert.strictEqual(other.status, 200);
      const older = await get(port, '/index.html', { 'if-modified-since': new Date(0).toUTCString() });
      assert.strictEqual(older.status, 200);
    }],
    ['outside the folder, or missing: refused', async () => {
      assert.strictEqual((await get(port, '/..%2farrowcubes-serve-secret')).status, 403);
      assert.strictEqual((await get(port, '/none.js')).status, 404);
      assert.strictEqual((await get(port, '/%zz')).status, 400);
    }],
  ];
  for (const [name, run] of cases) {
    try {
      await run();
      ++passed;
      console.log('ok      ' + name);
    } catch (e) {
      ++failed;
      console.log('FAILED  ' + name + ': ' + e.message);
    }
  }
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
}

main().catch((e) => { console.log('FAILED  ' + (e.stack || e)); process.exit(1); });
