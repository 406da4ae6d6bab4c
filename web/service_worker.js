// The site kept for offline use: every file of this version is fetched into
// a cache of its own when the worker installs, and served from there; a new
// version (a new list) installs beside it on a visit and takes over at once
// (the page reloads into it unless it is already in use).
const VERSION = '@VERSION@';
const FILES = '@FILES@';
const CACHE = `ring-viewers-${VERSION}`;

// Only the programs this browser runs: with WebAssembly SIMD those beside
// the page, else their twins in scalar/ (index.html chooses the same way).
function kept() {
  let simd = false;
  try {
    simd = WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
      10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]));
  } catch {}
  const twins = new Set(FILES.filter((f) => f.startsWith('scalar/')).map((f) => f.slice('scalar/'.length)));
  return FILES.filter((f) => (simd ? !f.startsWith('scalar/') : !twins.has(f)));
}

self.addEventListener('install', (e) => {
  e.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's own cache, so that the files are this version's.
    await cache.addAll(kept().map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (e) => {
  e.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('ring-viewers-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== location.origin) return;
  e.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(e.request, { ignoreSearch: true });
    return hit || fetch(e.request);
  })());
});
