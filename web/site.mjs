// Finishes the built site: writes the service worker with the list of the
// site's files and a version made from their contents, and precompresses
// each file that compresses (gzip -9, brotli -q 11) where its copy is older.
// Usage: node site.mjs SERVICE_WORKER_TEMPLATE SITE_DIR
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const [template, site] = process.argv.slice(2);
const packed = /\.(html|js|mjs|css|wasm|webmanifest|json|svg|DRV)$/;

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? filesUnder(join(dir, e.name)) : [join(dir, e.name)]);
}
const isOlder = (a, b) => {
  try {
    return statSync(a).mtimeMs < statSync(b).mtimeMs;
  } catch {
    return true;
  }
};

const files = filesUnder(site).map((f) => relative(site, f))
  .filter((f) => !/\.(gz|br)$/.test(f) && f !== 'sw.js').sort();
const hash = createHash('sha256');
for (const f of files) hash.update(f).update('\0').update(readFileSync(join(site, f)));
const list = files.map((f) => (f === 'index.html' ? './' : f));
const sw = readFileSync(template, 'utf8')
  .replace("'@VERSION@'", JSON.stringify(hash.digest('hex').slice(0, 16)))
  .replace("'@FILES@'", JSON.stringify(list));
const swPath = join(site, 'sw.js');
let old = null;
try {
  old = readFileSync(swPath, 'utf8');
} catch {}
if (old !== sw) writeFileSync(swPath, sw);

for (const f of [...files, 'sw.js'].filter((name) => packed.test(name))) {
  const path = join(site, f);
  if (isOlder(`${path}.gz`, path)) writeFileSync(`${path}.gz`, execFileSync('gzip', ['-9', '-n', '-c', path]));
  if (isOlder(`${path}.br`, path)) {
    execFileSync('brotli', ['-q', '11', '-f', '-o', `${path}.br`, path]);
    const now = new Date();
    utimesSync(`${path}.br`, now, now); // brotli gives it the file's time, in whole seconds
  }
}
