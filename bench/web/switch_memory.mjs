// Renderer memory after 10, 50 and 400 switches between the viewers: the JS
// heap after a forced collection, and the resident memory of every renderer
// process of this run's chromium. Usage: node bench/web/switch_memory.mjs [site].
import { execSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { siteViewers } from '../../web/site_viewers.mjs';
import { startBrowser } from '../../web/test/browser.mjs';
const site = resolve(process.argv[2] || 'build-web/site');
// Every viewer that the built site offers.
const names = Object.keys((await siteViewers(join(site, 'viewers.js'))).viewers);
const b = await startBrowser(site);
const page = await b.context.newPage();
const cdp = await page.context().newCDPSession(page);
await page.goto(`${b.base}/#${names[0]}`);
await page.waitForFunction(() => document.body.dataset.state === 'running');
// This node's chromium's renderers: the processes under it with --type=renderer.
const rss = () => {
  const rows = execSync('ps -eo pid=,ppid=,rss=,args=').toString().trim().split('\n').map((l) => l.trim().split(/\s+/));
  const kids = new Set([String(process.pid)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, ppid] of rows) if (kids.has(ppid) && !kids.has(pid)) { kids.add(pid); grew = true; }
  }
  return rows.filter(([pid, , , ...a]) => kids.has(pid) && a.join(' ').includes('--type=renderer')).reduce((s, r) => s + Number(r[2]), 0) / 1024;
};
const measure = async () => {
  await cdp.send('HeapProfiler.collectGarbage');
  await page.waitForTimeout(300);
  await cdp.send('HeapProfiler.collectGarbage');
  const h = await cdp.send('Runtime.getHeapUsage');
  return `heap ${(h.usedSize / 1048576).toFixed(1)} MB, renderers ${rss().toFixed(0)} MB`;
};
let n = 0;
for (const until of [10, 50, 400]) {
  while (n < until) {
    const name = names[++n % names.length];
    await page.evaluate((x) => (location.hash = `#${x}`), name);
    await page.waitForFunction((x) => document.body.dataset.state === 'running' && window.ringPage.viewer() === x && window.ringPage.stats() && window.ringPage.stats().shown >= 1, name);
  }
  console.log(`after ${n} switches: ${await measure()}`);
}
await b.close();
