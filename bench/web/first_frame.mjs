// The time to the first frame drawn on a throttled phone: 4 x slower CPU,
// 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trip (through Chromium's
// DevTools protocol), for a first visit (nothing cached) and a repeat visit
// (the service worker's copy). Medians of RUNS runs of each, in one run.
// Usage: node bench/web/first_frame.mjs [SITE_DIR] [RUNS] [plain] (after
// web/build.sh); with plain, the files are asked for uncompressed.
import { startBrowser } from '../../web/test/browser.mjs';

const site = process.argv[2] || 'build-web/site';
const runs = Number(process.argv[3] || 7);
const plain = process.argv[4] === 'plain';
if (process.env.RING_BROWSER && process.env.RING_BROWSER !== 'chromium') throw new Error('Chromium only: its DevTools protocol throttles');
const browser = await startBrowser(site);
const { base } = browser;
const phone = { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true };

async function throttled(context) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8),
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  if (plain) await cdp.send('Network.setExtraHTTPHeaders', { headers: { 'Accept-Encoding': 'identity' } });
  return page;
}

async function firstFrame(page, name) {
  // The page stamps its first frame itself, from the navigation's start.
  await page.goto(`${base}/#${name}`, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.ringPage && window.ringPage.firstFrame !== null, null, { timeout: 60000 });
  return page.evaluate(() => window.ringPage.firstFrame);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const rows = [];
for (const name of ['wirering', 'solidring']) {
  const first = [];
  const repeat = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext(phone);
    const page = await throttled(context);
    first.push(await firstFrame(page, name));
    // Once the service worker keeps the site, a new page of the same visitor.
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
    });
    await page.close();
    repeat.push(await firstFrame(await throttled(context), name));
    await context.close();
  }
  rows.push([name, median(first), Math.min(...first), Math.max(...first), median(repeat), Math.min(...repeat), Math.max(...repeat)]);
}
console.log(`first frame on a throttled phone (4 x CPU, 1.6 Mbit/s, 150 ms), ms, ${runs} runs each` +
  (plain ? ', uncompressed' : ''));
console.log('viewer       first visit: median (min-max)   repeat visit: median (min-max)');
for (const [name, m, lo, hi, rm, rlo, rhi] of rows)
  console.log(`${name.padEnd(12)} ${m.toFixed(0).padStart(6)} (${lo.toFixed(0)}-${hi.toFixed(0)})${' '.repeat(17)}${rm.toFixed(0).padStart(6)} (${rlo.toFixed(0)}-${rhi.toFixed(0)})`);
await browser.close();
