// The site's server: precompressed files by Accept-Encoding, validators and
// 304, regular files only and nothing whose real path is outside its folder,
// files streamed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, truncateSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync, brotliCompressSync } from 'node:zlib';
import { serve } from '../serve.mjs';

// A request and its whole answer; one that stalls fails after 5 s. With
// upTo, the answer's first bytes once that many came, and the connection is
// dropped.
function get(port, path, headers = {}, method = 'GET', upTo = Infinity) {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers, timeout: 5000 }, (res) => {
      const chunks = [];
      let length = 0;
      const done = () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) });
      res.on('data', (c) => {
        chunks.push(c);
        length += c.length;
        if (length >= upTo) {
          req.destroy();
          done();
        }
      });
      res.on('end', done);
    });
    req.on('timeout', () => req.destroy(new Error(`${path}: no answer in 5 s`)));
    req.on('error', fail);
    req.end();
  });
}

async function withSite(fn) {
  const dir = mkdtempSync(join(tmpdir(), 'ring-serve-'));
  const inner = join(dir, 'site');
  const plain = Buffer.from('export const x = 1;\n'.repeat(100));
  mkdirSync(inner);
  writeFileSync(join(inner, 'a.js'), plain);
  writeFileSync(join(inner, 'a.js.gz'), gzipSync(plain));
  writeFileSync(join(inner, 'a.js.br'), brotliCompressSync(plain));
  writeFileSync(join(inner, 'index.html'), '<!doctype html><title>t</title>');
  writeFileSync(join(dir, 'secret.txt'), 'outside the site');
  const server = await serve(inner);
  try {
    await fn({ port: server.address().port, inner, plain });
  } finally {
    server.close();
    server.closeAllConnections();
    rmSync(dir, { recursive: true, force: true });
  }
}

test('each browser gets the copy it takes: brotli, gzip, or the file itself', () => withSite(async ({ port, inner, plain }) => {
  const cases = [
    ['gzip, deflate, br', 'br'],
    ['gzip;q=1.0', 'gzip'],
    ['identity', undefined],
    [undefined, undefined],
    ['gzip;q=0, br;q=0', undefined],
    ['br;q=0, gzip', 'gzip'],
    ['gzip;q=0.5, br;q=0.4', 'gzip'],
    ['GZIP;Q=0.5, br;q=0.5', 'br'],
    ['*', 'br'],
    ['*;q=0, identity', undefined],
    ['br;q=0, *;q=0.1', 'gzip'],
  ];
  const tags = new Set();
  for (const [accept, encoding] of cases) {
    const r = await get(port, '/a.js', accept ? { 'accept-encoding': accept } : {});
    assert.equal(r.status, 200, String(accept));
    assert.equal(r.headers['content-encoding'], encoding, String(accept));
    assert.equal(r.headers['content-type'], 'text/javascript; charset=utf-8');
    assert.equal(r.headers.vary, 'Accept-Encoding');
    assert.match(r.headers['cache-control'], /no-cache/);
    assert.equal(Number(r.headers['content-length']), r.body.length);
    const { gunzipSync, brotliDecompressSync } = await import('node:zlib');
    const body = encoding === 'br' ? brotliDecompressSync(r.body) : encoding === 'gzip' ? gunzipSync(r.body) : r.body;
    assert.ok(body.equals(plain), `${accept}: the bytes`);
    tags.add(r.headers.etag);
  }
  // One validator per representation.
  assert.equal(tags.size, 3);
  // A copy older than its file is not sent.
  const old = new Date(Date.now() - 60000);
  utimesSync(join(inner, 'a.js.br'), old, old);
  const stale = await get(port, '/a.js', { 'accept-encoding': 'br, gzip' });
  assert.equal(stale.headers['content-encoding'], 'gzip');
}));

test('validators: the same ETag or an unchanged date gives 304 without a body; another ETag the file', () => withSite(async ({ port }) => {
  const first = await get(port, '/index.html');
  assert.ok(first.headers.etag && first.headers['last-modified']);
  const cases = [
    [{ 'if-none-match': first.headers.etag }, 304],
    [{ 'if-none-match': `"other", ${first.headers.etag}` }, 304],
    [{ 'if-none-match': '"other"' }, 200],
    [{ 'if-modified-since': first.headers['last-modified'] }, 304],
    [{ 'if-modified-since': new Date(Date.parse(first.headers['last-modified']) - 5000).toUTCString() }, 200],
    // An ETag that does not match wins over the date.
    [{ 'if-none-match': '"other"', 'if-modified-since': first.headers['last-modified'] }, 200],
  ];
  for (const [headers, status] of cases) {
    const r = await get(port, '/', headers);
    assert.equal(r.status, status, JSON.stringify(headers));
    assert.equal(r.body.length > 0, status === 200, JSON.stringify(headers));
    assert.equal(r.headers.etag, first.headers.etag);
  }
}));

test('nothing outside the folder, no malformed paths, only GET and HEAD', () => withSite(async ({ port }) => {
  const cases = [
    ['/../secret.txt', 404],
    ['/%2e%2e/secret.txt', 404],
    ['/..%2fsecret.txt', 404],
    ['/a.js%00.html', 404],
    ['/%E0%A4%A', 400],
    ['/missing.js', 404],
  ];
  for (const [path, status] of cases) {
    const r = await get(port, path);
    assert.equal(r.status, status, path);
    assert.doesNotMatch(r.body.toString(), /outside the site/, path);
  }
  assert.equal((await get(port, '/a.js', {}, 'POST')).status, 405);
  const head = await get(port, '/a.js', {}, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
}));

test('only regular files whose real path is inside the folder, nothing else read', () => withSite(async ({ port, inner }) => {
  const outside = join(inner, '..');
  execFileSync('mkfifo', [join(inner, 'fifo.js')]);
  mkdirSync(join(inner, 'folder'));
  mkdirSync(join(outside, 'other'));
  writeFileSync(join(outside, 'other', 'b.js'), 'outside the site');
  symlinkSync(join(outside, 'secret.txt'), join(inner, 'out.txt'));
  symlinkSync(join(outside, 'other'), join(inner, 'other'));
  symlinkSync('a.js', join(inner, 'in.js'));
  symlinkSync('/dev/zero', join(inner, 'zero.js'));
  const cases = [
    ['/fifo.js', 404],
    ['/folder', 404],
    ['/out.txt', 404],
    ['/other/b.js', 404],
    ['/zero.js', 404],
    ['/in.js', 200],
  ];
  for (const [path, status] of cases) {
    const r = await get(port, path);
    assert.equal(r.status, status, path);
    assert.doesNotMatch(r.body.toString(), /outside the site/, path);
  }
  // A FIFO answered once does not hold the next request.
  assert.equal((await get(port, '/a.js')).status, 200);
}));

test('a device under the served folder is not read', async () => {
  const server = await serve('/dev');
  try {
    for (const path of ['/zero', '/null', '/urandom']) assert.equal((await get(server.address().port, path)).status, 404, path);
  } finally {
    server.close();
  }
});

test('a file is streamed: one larger than any buffer is sent from its first bytes', () => withSite(async ({ port, inner }) => {
  const huge = join(inner, 'huge.wasm');
  writeFileSync(huge, '');
  truncateSync(huge, 5 * 2 ** 30);
  const r = await get(port, '/huge.wasm', {}, 'GET', 1 << 20);
  assert.equal(r.status, 200);
  assert.equal(r.headers['content-length'], String(5 * 2 ** 30));
  assert.ok(r.body.length >= 1 << 20 && r.body.every((b) => b === 0));
  const again = await get(port, '/a.js');
  assert.equal(again.status, 200);
}));
