// The site's server: precompressed files by Accept-Encoding, validators and
// 304, and nothing outside its folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync, brotliCompressSync } from 'node:zlib';
import { serve } from '../serve.mjs';

function get(port, path, headers = {}, method = 'GET') {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
}

async function withSite(fn) {
  const dir = mkdtempSync(join(tmpdir(), 'ring-serve-'));
  const inner = join(dir, 'site');
  const plain = Buffer.from('export const x = 1;\n'.repeat(100));
  const { mkdirSync } = await import('node:fs');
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
    rmSync(dir, { recursive: true, force: true });
  }
}

test('each browser gets the copy it takes: brotli, gzip, or the file itself', () => withSite(async ({ port, inner, plain }) => {
  const cases = [
    ['gzip, deflate, br', 'br'],
    ['gzip;q=1.0', 'gzip'],
    ['identity', undefined],
    [undefined, undefined],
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
