// A static server for the site on localhost: the files with the types a
// browser needs for modules and WebAssembly, each sent precompressed (brotli
// or gzip, as the build wrote them) where the browser takes it, with
// validators (ETag, Last-Modified) that answer 304 when the browser's copy is
// current. Also used by the tests.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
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

// The variant of file to send for this Accept-Encoding: the precompressed
// copy the browser takes, where it is not older than the file.
async function variant(file, accept) {
  const plain = await stat(file);
  const taken = new Set(String(accept || '').split(',').map((e) => e.split(';')[0].trim().toLowerCase())
    .filter(Boolean));
  for (const [name, ext] of encodings) {
    if (!taken.has(name)) continue;
    try {
      const s = await stat(file + ext);
      if (s.mtimeMs >= plain.mtimeMs) return { path: file + ext, encoding: name, stat: plain };
    } catch {}
  }
  return { path: file, encoding: null, stat: plain };
}

// Strong validators from the bytes sent, computed once per file version.
const tags = new Map();
async function bodyAndTag(path) {
  const s = await stat(path);
  const key = `${path}\0${s.mtimeMs}\0${s.size}`;
  const body = await readFile(path);
  if (!tags.has(key)) tags.set(key, `"${createHash('sha1').update(body).digest('base64url')}"`);
  return { body, tag: tags.get(key) };
}

// Serves root on host:port (0: any free port). Under /without-NAME/ the same
// files are served but the file NAME is missing, so that a test can take the
// driver file away. Paths are kept inside root; only GET and HEAD.
export function serve(root, { host = '127.0.0.1', port = 0 } = {}) {
  const base = resolve(root);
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
    if (path.includes('\0') || !file.startsWith(base + '/') || (hide && path.slice(1) === hide)) {
      res.writeHead(404).end('not found');
      return;
    }
    try {
      const v = await variant(file, req.headers['accept-encoding']);
      const { body, tag } = await bodyAndTag(v.path);
      const modified = new Date(Math.floor(v.stat.mtimeMs / 1000) * 1000);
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
      if (current) {
        delete headers['content-type'];
        res.writeHead(304, headers).end();
        return;
      }
      headers['content-length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404).end('not found');
    }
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
