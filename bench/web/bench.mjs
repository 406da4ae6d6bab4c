// The browser benchmark: in headless Chromium (RING_BROWSER=firefox: Firefox),
// pages a second of a viewer on the page (drawn by the module's scaler, by
// the WebGL shader, and by the default way while recording: the pages as a
// GIF, or with ?record=video a video of the view) and the CPU of all of the
// browser's processes, side by side with a three.js wireframe torus page at
// the same window size. Prints one table of medians over the rounds of one
// run.
//
//   node bench/web/bench.mjs SITE [ROUNDS] [SECONDS] [CASES]
// CASES: a pattern of the cases' names to run (all by default); the
// three.js page always runs, as the others' measure.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { engine, needs, startBrowser } from '../../web/test/browser.mjs';
import { serve } from '../../web/serve.mjs';
import { gifDelays } from '../../web/test/gif_delays.mjs';
import { webmFrames } from '../../web/test/webm_frames.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] || 'build-web/site');
const rounds = Number(process.argv[3] || 3);
const seconds = Number(process.argv[4] || 5);
const sizes = [[1280, 720], [1920, 1080], [2560, 1440]];
const TICKS = 100; // the kernel's clock ticks a second in /proc (USER_HZ)

// CPU seconds so far of every process below this one (the browser and its
// helpers), from /proc.
function browserCpu() {
  const parent = new Map();
  const cpu = new Map();
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
    } catch {
      continue; // ended meanwhile
    }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(pid), Number(f[1]));
    cpu.set(Number(pid), (Number(f[11]) + Number(f[12])) / TICKS);
  }
  let sum = 0;
  for (const [pid, t] of cpu) {
    let p = parent.get(pid);
    while (p && p !== process.pid) p = parent.get(p);
    if (p === process.pid) sum += t;
  }
  return sum;
}

// A page's shown pages over the measured seconds, and the CPU of all
// Chromium processes meanwhile as a share of one core.
// The page's counters: pages shown (frames drawn by the three.js page) and
// frames handed to a recording.
const counters = () => {
  const r = window.ringPage;
  return r ? [r.stats().shown, r.recorded() || 0] : [window.torusFrames(), 0];
};

// Pages and recorded frames a second over the measured seconds, and the CPU
// of all Chromium processes meanwhile as a share of one core.
async function measure(page) {
  await page.waitForTimeout(1500); // settled after the start
  const c0 = browserCpu();
  const [n0, f0] = await page.evaluate(counters);
  const t0 = performance.now();
  await page.waitForTimeout(seconds * 1000);
  const [n1, f1] = await page.evaluate(counters);
  const t1 = performance.now();
  const c1 = browserCpu();
  const s = (t1 - t0) / 1000;
  return { pages: (n1 - n0) / s, cpu: (c1 - c0) / s, frames: (f1 - f0) / s };
}

const allCases = [
  ['ours, wasm', (b) => `${b.site}/?picture=wasm#wirering`, false],
  ['ours, webgl', (b) => `${b.site}/?picture=webgl#wirering`, false],
  ['ours, recording', (b) => `${b.site}/#wirering`, true],
  ['ours, video recording', (b) => `${b.site}/?record=video#wirering`, true],
  ['three.js torus', (b) => `${b.peer}/torus.html`, false],
];
const only = new RegExp(process.argv[5] || '.');
// The three.js page draws with WebGL, which headless Firefox does not have:
// there the table has no measure to compare with.
const noPeer = needs('webgl').skip;
const cases = allCases.filter(([name]) => (name.startsWith('three') ? !noPeer : only.test(name)));

const peer = await serve(here);
const browser = await startBrowser(site);
const b = { site: browser.base, peer: `http://127.0.0.1:${peer.address().port}` };
const results = new Map(); // "case size" -> [{ pages, cpu, frames }]
try {
  for (let r = 0; r < rounds; ++r)
    for (const [width, height] of sizes)
      for (const [name, url, record] of cases) {
        const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
        const page = await context.newPage();
        await page.goto(url(b));
        const isOurs = !name.startsWith('three');
        if (isOurs) await page.waitForFunction(() => document.body.dataset.state === 'running');
        else await page.waitForFunction(() => window.torusFrames && window.torusFrames() > 10);
        if (record) {
          await page.waitForFunction(() => document.body.dataset.mode === 'graphics');
          await page.click('#rec-button');
        }
        const m = await measure(page);
        const way = isOurs ? await page.evaluate(() => window.ringPage.picture().way) : '';
        if (record) {
          // The file's frames: the longest time between two, and how many
          // came more than 20 ms after the one before (a GIF's frames last
          // 20 or 30 ms at 70 pages a second: there, more than 30 ms), and
          // the time from Stop until the file was there.
          const [download, save] = await Promise.all([page.waitForEvent('download'), page.evaluate(() => {
            // From the click to the status saying the file is saved.
            const status = document.getElementById('status');
            const t0 = performance.now();
            document.getElementById('rec-button').click();
            return new Promise((ok) => {
              const done = () => /^Saved/.test(status.textContent) && (ok(performance.now() - t0), true);
              if (!done()) new MutationObserver((_, o) => done() && o.disconnect()).observe(status, { childList: true });
            });
          })]);
          m.save = save;
          const bytes = readFileSync(await download.path());
          const gif = download.suggestedFilename().endsWith('.gif');
          const gaps = gif ? gifDelays(bytes).map((d) => d * 10)
            : ((t) => t.slice(1).map((ms, i) => ms - t[i]))(webmFrames(bytes).times);
          if (gif) m.frames = gaps.length / (gaps.reduce((x, y) => x + y, 0) / 1000);
          m.gap = Math.max(...gaps);
          m.late = gaps.filter((g) => g > (gif ? 30 : 20)).length;
        }
        await context.close();
        const key = `${name}\t${width} x ${height}`;
        if (!results.has(key)) results.set(key, []);
        results.get(key).push({ ...m, way });
      }
} finally {
  await browser.close();
  peer.close();
}

const median = (xs) => {
  const s = [...xs].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
console.log(`browser page in ${engine} (medians of ${rounds} rounds of ${seconds} s, one run; CPU of all its processes, 1 = one core;`);
console.log(' frames/s went into the recording (a GIF merges pages within 0.02 s); gap ms: the longest between two of its');
console.log(' frames; late: gaps over 20 ms (30 ms in a GIF); save ms: from Stop to the status saying it is saved;');
console.log(' a frame: CPU a page shown against the three.js page\'s CPU a frame drawn)');
const columns = ['page', 'window', 'pages/s', 'frames/s', 'gap ms', 'late', 'save ms', 'CPU', 'x three.js', 'a frame'];
const widths = [30, 13, 9, 10, 8, 6, 9, 8, 12, 8];
const line = (cells) => console.log(cells.map((c, i) => String(c).padEnd(widths[i])).join(''));
line(columns);
for (const [width, height] of sizes) {
  const size = `${width} x ${height}`;
  const peer = results.get(`three.js torus\t${size}`);
  const peerCpu = peer ? median(peer.map((m) => m.cpu)) : NaN;
  const peerFrame = peer ? peerCpu / median(peer.map((m) => m.pages)) : NaN; // CPU a frame drawn
  for (const [name] of cases) {
    const ms = results.get(`${name}\t${size}`);
    const cpu = median(ms.map((m) => m.cpu));
    const pages = median(ms.map((m) => m.pages));
    const ways = [...new Set(ms.map((m) => m.way).filter(Boolean))].join(',');
    const rec = allCases.find((c) => c[0] === name)[2];
    const of = (k, digits) => (rec ? median(ms.map((m) => m[k])).toFixed(digits) : '-');
    line([`${name}${ways && !name.includes(ways) ? ` (${ways})` : ''}`, size, median(ms.map((m) => m.pages)).toFixed(1),
      of('frames', 1), of('gap', 0), of('late', 0), of('save', 0), cpu.toFixed(2), peer ? (cpu / peerCpu).toFixed(2) : '-',
      peer ? (cpu / pages / peerFrame).toFixed(2) : '-']);
  }
}
