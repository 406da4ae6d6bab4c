// The main thread's tasks at a page's start, from a trace of a phone's first
// visit in Debian's chromium (4 x slower CPU, through its DevTools protocol,
// the network as it is): from the navigation to a second after the first
// frame (the start page: after its layout). For the start page and each
// viewer: the median over RUNS runs of the longest task, and of every task
// over LIMIT ms in any run what it was (script, WebAssembly, style and
// layout, paint, GC), with the scripts' functions that took most of it.
// Lighthouse's own listing (bench/web/lighthouse.sh) estimates the same
// tasks from an unthrottled trace, each one's time 4 x (2 x where it lays out).
// Usage: node bench/web/long_tasks.mjs [SITE_DIR] [RUNS] [LIMIT] (after web/build.sh).
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { startBrowser } from '../../web/test/browser.mjs';

const site = resolve(process.argv[2] || 'build-web/site');
const runs = Number(process.argv[3] || 5);
const limit = Number(process.argv[4] || 50);
if (process.env.RING_BROWSER && process.env.RING_BROWSER !== 'chromium') throw new Error('Chromium only: its DevTools protocol traces');
const names = Object.keys((await import(pathToFileURL(join(site, 'viewers.js')))).viewers);
const browser = await startBrowser(site);
const phone = { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true };
const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'v8.wasm', 'v8.execute',
  'blink', 'loading', 'disabled-by-default-v8.cpu_profiler'];

const isTask = (e) => e.ph === 'X' && (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask');
// What a trace event inside a task was, as a few kinds.
function kind(e) {
  const n = e.name;
  if (/^v8\.wasm|^wasm\.|WasmStreaming|WebAssembly/i.test(n)) return 'WebAssembly';
  if (/^(UpdateLayoutTree|Layout|RecalcStyle|ScheduleStyleRecalculation|HitTest)$/.test(n)) return 'style and layout';
  if (/^(Paint|PrePaint|Layerize|Commit|UpdateLayer|CompositeLayers|RasterTask)$/.test(n)) return 'paint';
  if (/^(MajorGC|MinorGC|V8\.GC|BlinkGC)/.test(n)) return 'GC';
  if (/^(ParseHTML|ParseAuthorStyleSheet)$/.test(n)) return 'parse';
  if (/^(v8\.compile|v8\.compileModule|V8\.CompileCode|v8\.parseOnBackground)/.test(n)) return 'script compile';
  if (/^(EvaluateScript|v8\.evaluateModule|FunctionCall|v8\.callFunction|TimerFire|FireAnimationFrame|EventDispatch|RunMicrotasks|v8\.run)$/.test(n)) return 'script';
  return null;
}

// Self time of each kind inside a task (the innermost kind wins), and the
// functions that the CPU profiler sampled in it.
function breakdown(task, events, samples) {
  const end = task.ts + task.dur;
  const inside = events.filter((e) => e !== task && e.ph === 'X' && e.ts >= task.ts && e.ts + (e.dur || 0) <= end && kind(e));
  inside.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const self = new Map();
  const stack = [];
  const add = (k, d) => self.set(k, (self.get(k) || 0) + d);
  for (const e of inside) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
    if (stack.length) add(kind(stack.at(-1)), -e.dur);
    add(kind(e), e.dur);
    stack.push(e);
  }
  const covered = [...self.values()].reduce((a, b) => a + b, 0);
  add('other (the browser\'s own)', task.dur - covered);
  const fns = new Map();
  for (const s of samples) if (s.ts >= task.ts && s.ts <= end) fns.set(s.fn, (fns.get(s.fn) || 0) + s.dt);
  return { self, fns };
}

// The profiler's samples as [ts, function] on the traced thread.
function profileSamples(events, pid, tid) {
  const nodes = new Map();
  const out = [];
  // The chunks come from the profiler's own thread, named by the profile's id.
  const profile = events.find((e) => e.name === 'Profile' && e.pid === pid && e.tid === tid);
  if (!profile) return out;
  let ts = profile.args.data.startTime;
  for (const e of events) {
    if (e.name !== 'ProfileChunk' || e.pid !== pid || e.id !== profile.id) continue;
    const d = e.args.data;
    for (const n of (d.cpuProfile && d.cpuProfile.nodes) || []) {
      const f = n.callFrame;
      nodes.set(n.id, f.functionName ? `${f.functionName} (${(f.url || '').split('/').pop() || f.codeType || '?'})` : `(${f.url ? f.url.split('/').pop() : 'program'})`);
    }
    const ids = (d.cpuProfile && d.cpuProfile.samples) || [];
    const deltas = d.timeDeltas || [];
    for (let i = 0; i < ids.length; ++i) {
      ts += deltas[i] || 0;
      out.push({ ts, id: ids[i], dt: i + 1 < deltas.length ? deltas[i + 1] : 0 });
    }
  }
  for (const s of out) s.fn = nodes.get(s.id) || '?';
  return out.filter((s) => !/^\((program|idle|garbage collector)\)$/.test(s.fn));
}

async function traced(hash) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const raw = page.puppeteer;
  await raw.tracing.start({ categories });
  await page.goto(`${browser.base}/${hash ? `#${hash}` : ''}`, { waitUntil: 'domcontentloaded' });
  if (hash) await page.waitForFunction(() => window.ringPage && window.ringPage.firstFrame !== null, null, { timeout: 60000 });
  else await page.waitForFunction(() => document.body.dataset.laid === 'true' && document.body.dataset.state === 'idle', null, { timeout: 60000 });
  await new Promise((r) => setTimeout(r, 1000));
  const trace = JSON.parse(new TextDecoder().decode(await raw.tracing.stop()));
  await context.close();
  const events = trace.traceEvents;
  // The renderer main thread that parsed the page.
  const parse = events.find((e) => e.name === 'ParseHTML' && e.args && e.args.beginData && /^http/.test(e.args.beginData.url || ''));
  const { pid, tid } = parse;
  const own = events.filter((e) => e.pid === pid && e.tid === tid);
  const commit = own.find((e) => e.name === 'navigationStart' && e.args && e.args.data && /^http/.test(e.args.data.documentLoaderURL || ''));
  const t0 = commit ? commit.ts : parse.ts;
  const samples = profileSamples(events, pid, tid);
  const tasks = own.filter((e) => isTask(e) && e.ts >= t0 - 50e3);
  return tasks.map((t) => ({ at: (t.ts - t0) / 1000, ms: t.dur / 1000, ...breakdown(t, own, samples) }));
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (us) => (us / 1000).toFixed(1);
console.log(`main-thread tasks at start, phone first visit, 4 x CPU; ${runs} runs each; tasks over ${limit} ms`);
// The pages alternate run by run, so that the machine's load falls on each alike.
const longest = new Map();
const long = new Map();
for (let i = 0; i < runs; ++i) {
  for (const name of ['start', ...names]) {
    const tasks = await traced(name === 'start' ? '' : name);
    if (!longest.has(name)) {
      longest.set(name, []);
      long.set(name, []);
    }
    longest.get(name).push(Math.max(...tasks.map((t) => t.ms)));
    for (const t of tasks) if (t.ms > limit) long.get(name).push({ run: i + 1, ...t });
  }
}
for (const name of ['start', ...names]) {
  const l = longest.get(name);
  const over = long.get(name);
  console.log(`${name}: longest task median ${median(l).toFixed(0)} ms (${Math.min(...l).toFixed(0)}-${Math.max(...l).toFixed(0)}); ` +
    `${over.length} over ${limit} ms in ${runs} runs`);
  for (const t of over) {
    const parts = [...t.self].filter(([, d]) => d >= 1000).sort((a, b) => b[1] - a[1]).map(([k, d]) => `${k} ${ms(d)}`);
    const fns = [...t.fns].sort((a, b) => b[1] - a[1]).slice(0, 4).map(([f, d]) => `${f} ${ms(d)}`);
    console.log(`  run ${t.run}, at ${t.at.toFixed(0)} ms: ${t.ms.toFixed(0)} ms: ${parts.join(', ')}${fns.length ? `; sampled: ${fns.join(', ')}` : ''}`);
  }
}
await browser.close();
