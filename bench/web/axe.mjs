// axe-core (npm, pinned here) run inside the built page in Debian's
// chromium, on a desktop and on a phone: the start page, each viewer
// running, and a viewer's help page, prompt and end. Prints each page's
// violations (none is the aim).
// Usage: node bench/web/axe.mjs [site folder] (after web/build.sh and npm ci here).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { siteViewers } from '../../web/site_viewers.mjs';
import { startBrowser } from '../../web/test/browser.mjs';

const require = createRequire(import.meta.url);
const axe = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const site = resolve(process.argv[2] || 'build-web/site');
const b = await startBrowser(site);
// Every viewer that the built site offers, then one viewer's help page, prompt and end.
const names = Object.keys((await siteViewers(join(site, 'viewers.js'))).viewers);
const pages = [['start', '', []], ...names.map((n) => [n, n, []]), ['wirering help page', 'wirering', ['h']],
  ['wirering prompt', 'wirering', ['a', '4']], ['wirering ended', 'wirering', ['q']]];
let found = 0;
const phone = await b.newContext({ viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
for (const [where, context] of [['desktop', b.context], ['phone', phone]]) for (const [label, hash, keys] of pages) {
  const page = await context.newPage();
  await page.goto(`${b.base}/#${hash}`);
  await page.waitForFunction((h) => document.body.dataset.state === (h ? 'running' : 'idle'), hash);
  for (const k of keys) await page.keyboard.press(k);
  await page.waitForTimeout(400);
  await page.evaluate(axe);
  const r = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  const v = r.violations.map((x) => `${x.id} (${x.impact}): ${x.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  found += v.length;
  console.log(`${where}, ${label}: ${v.length ? v.join('; ') : 'no violations'} (${r.passes.length} rules passed)`);
  await page.close();
}
await b.close();
process.exitCode = found ? 1 : 0;
