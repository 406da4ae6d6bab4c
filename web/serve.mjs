// A static server for the site on localhost: the files with the types a
// browser needs for modules and WebAssembly, each sent precompressed (brotli
// or gzip, as the build wrote them) where the browser takes it, with
// validators (ETag, Last-Modified) that answer 304 when the browser's copy is
// current. Also used by the tests.
import { createServer } from 'node:http';
import { constants } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { pipeline } from 'node:stream/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};
const encodings = [['br', '.br'], ['gzip', '.gz']];

// The weight Accept-Encoding gives each coding: q=0 refuses it, and `*`
// stands for every coding not named.
function weights(accept) {
  const named = new Map();
  for (const part of String(accept || '').split(',')) {
    const [name, ...params] = part.split(';').map((p) => p.trim().toLowerCase());
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const m = /^q\s*=\s*([0-9.]+)$/.exec(p);
      if (m) q = Number(m[1]);
    }
    named.set(name, Number.isFinite(q) ? q : 0);
  }
  return (name) => (named.has(name) ? named.get(name) : named.get('*') || 0);
}

// The real path of a regular file inside root (itself a real path), opened
// for reading, with its stat; null for anything else. Opened without
// blocking so that a FIFO never holds the server, and checked after opening
// so that what is sent is what was checked.
async function openInside(root, file) {
  let real;
  try {
    real = await realpath(file);
  } catch {
    return null;
  }
  if (!real.startsWith(root + sep)) return null;
  let handle;
  try {
    handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK);
  } catch {
    return null;
  }
  const stat = await handle.stat({ bigint: true }).catch(() => null);
  if (!stat || !stat.isFile()) {
    await handle.close();
    return null;
  }
  return { handle, stat };
}

// The file to send for this Accept-Encoding: the precompressed copy that the
// browser takes with the highest weight (brotli on a tie), where it is not
// older than the file; else the file itself.
async function variant(root, file, accept) {
  const plain = await openInside(root, file);
  if (!plain) return null;
  const weight = weights(accept);
  const ranked = encodings.filter(([name]) => weight(name) > 0)
    .sort((a, b) => weight(b[0]) - weight(a[0]));
  for (const [name, ext] of ranked) {
    const copy = await openInside(root, file + ext);
    if (!copy) continue;
    if (copy.stat.mtimeNs >= plain.stat.mtimeNs) {
      await plain.handle.close();
      return { ...copy, encoding: name, modifiedMs: Number(plain.stat.mtimeMs) };
    }
    await copy.handle.close();
  }
  return { ...plain, encoding: null, modifiedMs: Number(plain.stat.mtimeMs) };
}

// A strong validator of the bytes sent: a file's bytes change only with its
// identity, size or modification time.
const tagOf = (s) => `"${[s.ino, s.size, s.mtimeNs].map((n) => n.toString(36)).join('-')}"`;

// Serves root on host:port (0: any free port). Under /without-NAME/ the same
// files are served but the file NAME is missing, so that a test can take the
// driver file away. Only regular files whose real path is inside root; only
// GET and HEAD; each file streamed as it is read.
export async function serve(root, { host = '127.0.0.1', port = 0 } = {}) {
  const base = await realpath(resolve(root));
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end('bad request');
      return;
    }
    let hide = null;
    const m = /^\/without-([^/]+)(\/.*)$/.exec(path);
    if (m) {
      hide = m[1];
      path = m[2];
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(base, path));
    const v = path.includes('\0') || !file.startsWith(base + sep) || (hide && path.slice(1) === hide) ? null
      : await variant(base, file, req.headers['accept-encoding']).catch(() => null);
    if (!v) {
      res.writeHead(404).end('not found');
      return;
    }
    const modified = new Date(Math.floor(v.modifiedMs / 1000) * 1000);
    const tag = tagOf(v.stat);
    const headers = {
      'content-type': types[extname(file)] || 'application/octet-stream',
      // Kept, but asked again each time: the names carry no version.
      'cache-control': 'no-cache',
      etag: tag,
      'last-modified': modified.toUTCString(),
      vary: 'Accept-Encoding',
      'x-content-type-options': 'nosniff',
    };
    if (v.encoding) headers['content-encoding'] = v.encoding;
    const none = req.headers['if-none-match'];
    const since = Date.parse(req.headers['if-modified-since'] || '');
    const current = none !== undefined ? none.split(',').some((t) => t.trim() === tag || t.trim() === '*')
      : !Number.isNaN(since) && modified.getTime() <= since;
    if (current || req.method === 'HEAD') {
      await v.handle.close();
      if (current) delete headers['content-type'];
      else headers['content-length'] = String(v.stat.size);
      res.writeHead(current ? 304 : 200, headers).end();
      return;
    }
    headers['content-length'] = String(v.stat.size);
    res.writeHead(200, headers);
    // The stream closes the file when it ends, fails or the browser leaves.
    await pipeline(v.handle.createReadStream(), res).catch(() => res.destroy());
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || 'build-web/site';
  const port = Number(process.argv[3] || 8080);
  const server = await serve(root, { port });
  console.log(`Serving ${root} on http://127.0.0.1:${server.address().port}/`);
}
