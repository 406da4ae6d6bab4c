// The viewers' list of a built site (its viewers.js and the key lists it
// imports), for the node scripts around the site: the build, the tests and
// the benchmarks.
//   const { parts, viewers } = await siteViewers('build-web/site/viewers.js');
// The list is read from a copy of the site's scripts under a package.json
// that makes them ES modules: a node before 20.19 takes a .js for CommonJS
// without one, and the site holds the build's own CommonJS tools.
import { cpSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

export async function siteViewers(viewersJs) {
  const copy = mkdtempSync(join(tmpdir(), 'ring-viewers-'));
  try {
    cpSync(dirname(resolve(viewersJs)), copy,
      { recursive: true, filter: (f) => statSync(f).isDirectory() || f.endsWith('.js') });
    writeFileSync(join(copy, 'package.json'), '{ "type": "module" }\n');
    return await import(pathToFileURL(join(copy, basename(viewersJs))).href);
  } finally {
    rmSync(copy, { recursive: true, force: true });
  }
}
