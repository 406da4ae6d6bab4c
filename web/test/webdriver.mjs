// WebKitGTK for the browser tests: MiniBrowser driven by WebKitWebDriver
// (classic WebDriver over HTTP) on an Xvfb display of its own, as a page with
// the few of puppeteer's calls that browser.mjs builds the tests' words on.
// Each page is a session of its own (a driver keeps one at a time); a device
// scale factor is a driver of its own (GTK's GDK_SCALE); downloads land in
// the folder that the browser's XDG user dirs name; scripts that must run
// before the page's own are put into its HTML by the tests' server
// (browser.mjs); errors are collected in the page and read with each call.
import { execFile, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createServer } from 'node:net';
import { promisify } from 'node:util';

const run = promisify(execFile);
const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const freePort = () => new Promise((ok, fail) => {
  const s = createServer().listen(0, '127.0.0.1', () => {
    const { port } = s.address();
    s.close(() => ok(port));
  });
  s.on('error', fail);
});

// Xvfb on the first free display it finds (-displayfd), large enough for a
// window at three device pixels a CSS pixel; a driver for each scale factor
// asked for, started when first asked, or again when fresh is asked for.
export async function startWebKit(downloads) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '3840x2400x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((ok, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) ok(`:${text.trim()}`);
    });
    xvfb.on('exit', (code) => fail(new Error(`Xvfb ended (${code})`)));
  });
  const config = mkdtempSync(join(tmpdir(), 'ring-webkit-'));
  writeFileSync(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  const env = { ...process.env, DISPLAY: display, XDG_CONFIG_HOME: config };
  const drivers = new Map();
  async function driver(scale, fresh = false) {
    if (fresh && drivers.has(scale)) {
      drivers.get(scale).child.kill();
      drivers.delete(scale);
    }
    if (drivers.has(scale)) return drivers.get(scale).base;
    const port = await freePort();
    const child = spawn('WebKitWebDriver', [`--port=${port}`], { env: { ...env, GDK_SCALE: String(scale) }, stdio: 'ignore' });
    const base = `http://127.0.0.1:${port}`;
    drivers.set(scale, { child, base });
    for (let i = 0; ; ++i) {
      try {
        if ((await fetch(`${base}/status`)).ok) return base;
      } catch {}
      if (i > 100) throw new Error('WebKitWebDriver did not start');
      await sleep(50);
    }
  }
  return {
    driver,
    // The browser's window gets the keyboard's focus as a window manager
    // would give it (there is none on the display).
    focus: () => run('sh', ['-c', 'for w in $(xdotool search --onlyvisible --class MiniBrowser); do xdotool windowfocus $w; done'], { env }),
    async close() {
      for (const d of drivers.values()) d.child.kill();
      xvfb.kill();
      rmSync(config, { recursive: true, force: true });
    },
  };
}

async function call(base, method, path, body, timeout = 120000) {
  const r = await fetch(base + path, {
    method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeout),
  });
  const { value } = await r.json();
  if (!r.ok) throw new Error(`WebDriver ${path}: ${value && value.message}`);
  return value;
}

// WebDriver's codes for the keys the tests press.
const keyCodes = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Pause: '\uE00B', Escape: '\uE00C', Space: ' ', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Insert: '\uE016', Delete: '\uE017',
  Meta: '\uE03D', F1: '\uE031', F2: '\uE032', F3: '\uE033', F4: '\uE034', F5: '\uE035', F6: '\uE036', F7: '\uE037',
  F8: '\uE038', F9: '\uE039', F10: '\uE03A', F11: '\uE03B', F12: '\uE03C',
};
const keyValue = (k) => keyCodes[k] || k;
const buttons = { left: 0, middle: 1, right: 2 };

// A web element as WebDriver passes it to and from scripts.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

// Errors the page has, kept for the next call to read.
export function collectErrors() {
  if (window.ringErrors) return;
  window.ringErrors = [];
  window.addEventListener('error', (e) => window.ringErrors.push(String(e.error || e.message)));
  window.addEventListener('unhandledrejection', (e) => window.ringErrors.push(String(e.reason)));
}

// One page at a time, whichever driver it is on: a new one ends the one
// before (a test that failed may have left it open), and the one window has
// the focus.
let live = null;

// A page in a session of its own on the driver at base, at the viewport's
// size in CSS pixels; early is where its scripts for before the page's own
// go, focus() gives its window the keyboard.
export async function webkitPage(base, { viewport, scale, early, focus }) {
  if (live) await live.close().catch(() => {});
  // Now and then a driver never answers for a new session: a fresh one does.
  const session = await call(base, 'POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } },
  }, 20000);
  const wd = (method, path, body) => call(base, method, `/session/${session.sessionId}${path}`, body);
  const errorListeners = [];
  early.push([collectErrors]);

  // fn(...args) in the page, awaited; fn is a function or its text, args
  // may hold elements. The errors the page had meanwhile go to the listeners.
  async function evaluate(fn, ...args) {
    const r = await wd('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${fn})(...[...arguments].slice(0, -1))).then(
          (value) => done({ value, errors: window.ringErrors ? window.ringErrors.splice(0) : [] }),
          (e) => done({ error: String(e) + '\\n' + (e && e.stack) }));`,
      args: args.map((a) => (a === undefined ? null : a)),
    });
    if (r.error) throw new Error(r.error);
    for (const e of r.errors) for (const f of errorListeners) f(e);
    return r.value;
  }
  const actions = (list) => wd('POST', '/actions', { actions: list });
  const keys = (list) => actions([{ type: 'key', id: 'keys', actions: list }]);
  const pointer = (list) => actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: list }]);
  const clicks = (n) => Array.from({ length: n }, () => [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]).flat();

  // An element with puppeteer's calls; as JSON, WebDriver's reference to it.
  const element = (ref) => {
    const e = {
      [ELEMENT]: ref[ELEMENT],
      evaluate: (fn, ...args) => evaluate(fn, e, ...args),
      isVisible: () => evaluate((n) => {
        const r = n.getBoundingClientRect();
        return r.width > 0 && r.height > 0 && getComputedStyle(n).visibility !== 'hidden';
      }, e),
      boundingBox: () => evaluate((n) => {
        const r = n.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      }, e),
      click: ({ count = 1 } = {}) => (count === 1 ? wd('POST', `/element/${ref[ELEMENT]}/click`, {})
        : pointer([{ type: 'pointerMove', origin: { [ELEMENT]: ref[ELEMENT] }, x: 0, y: 0, duration: 0 }, ...clicks(count)])),
      focus: () => evaluate((n) => n.focus(), e),
    };
    return e;
  };
  const $$ = async (selector) => (await wd('POST', '/elements', { using: 'css selector', value: selector })).map(element);

  // The window's size for a viewport of width x height: beyond it are
  // MiniBrowser's toolbar and, after a download, its downloads bar.
  let size = viewport;
  async function setViewport({ width, height }) {
    size = { width, height };
    let got;
    for (let i = 0; i < 50; ++i) {
      got = await evaluate(() => [innerWidth, innerHeight, outerWidth, outerHeight]);
      if (got[0] === width && got[1] === height) return;
      await wd('POST', '/window/rect', { width: width + got[2] - got[0], height: height + got[3] - got[1] });
      await sleep(50);
    }
    throw new Error(`the window's viewport is ${got[0]} x ${got[1]}, not ${width} x ${height}`);
  }
  try {
    await setViewport(size);
  } catch (e) {
    await wd('DELETE', '');
    throw e;
  }

  let mouseAt = { x: 0, y: 0 };
  let wheelSum = { deltaX: 0, deltaY: 0 };
  let at = 'about:blank';
  const page = {
    async goto(url) {
      at = url;
      await wd('POST', '/url', { url });
      await evaluate(collectErrors); // where the server put in none
    },
    async reload() {
      await wd('POST', '/refresh', {});
      await evaluate(collectErrors);
    },
    url: () => at,
    browser: () => ({ pages: async () => [page] }),
    evaluate,
    async waitForFunction(fn, { timeout = 30000, polling = 'raf' } = {}, ...args) {
      // As puppeteer's polling 'raf' does: fn is tried in an animation frame.
      const tried = polling === 'raf' ? `(...a) => new Promise((r) => requestAnimationFrame(() => r((${fn})(...a))))` : fn;
      const end = Date.now() + timeout;
      for (;;) {
        const v = await evaluate(tried, ...args);
        if (v) return { jsonValue: async () => v, dispose: async () => {} };
        if (Date.now() > end) throw new Error(`Waiting failed: ${timeout}ms exceeded`);
        await sleep(20);
      }
    },
    async evaluateOnNewDocument(fn, ...args) {
      early.push([fn, ...args]);
    },
    $$,
    $: async (selector) => (await $$(selector))[0] || null,
    $eval: (selector, fn, ...args) => evaluate(`(s, ...a) => (${fn})(document.querySelector(s), ...a)`, selector, ...args),
    $$eval: (selector, fn, ...args) => evaluate(`(s, ...a) => (${fn})([...document.querySelectorAll(s)], ...a)`, selector, ...args),
    // Each option clicked, as a person chooses it.
    async select(selector, ...values) {
      for (const v of values) await (await $$(`${selector} option[value=${JSON.stringify(v)}]`))[0].click();
      return values;
    },
    on(what, f) {
      if (what === 'pageerror') errorListeners.push(f);
    },
    keyboard: {
      down: (k) => keys([{ type: 'keyDown', value: keyValue(k) }]),
      up: (k) => keys([{ type: 'keyUp', value: keyValue(k) }]),
      press: (k) => keys([{ type: 'keyDown', value: keyValue(k) }, { type: 'keyUp', value: keyValue(k) }]),
      type: (text) => keys([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
    },
    mouse: {
      move(x, y) {
        mouseAt = { x: Math.round(x), y: Math.round(y) };
        return pointer([{ type: 'pointerMove', origin: 'viewport', ...mouseAt, duration: 0 }]);
      },
      down: ({ button = 'left' } = {}) => pointer([{ type: 'pointerDown', button: buttons[button] }]),
      up: ({ button = 'left' } = {}) => pointer([{ type: 'pointerUp', button: buttons[button] }]),
      // WebKitWebDriver scrolls by the change from the scroll before: it is
      // given the sum of all so far.
      wheel({ deltaX = 0, deltaY = 0 } = {}) {
        wheelSum = { deltaX: wheelSum.deltaX + deltaX, deltaY: wheelSum.deltaY + deltaY };
        return actions([{ type: 'wheel', id: 'wheel', actions: [{ type: 'scroll', origin: 'viewport', ...mouseAt, ...wheelSum, duration: 0 }] }]);
      },
    },
    viewport: () => ({ ...size, deviceScaleFactor: scale }),
    setViewport,
    bringToFront: focus,
    async screenshot({ path }) {
      const png = await wd('GET', '/screenshot');
      mkdirSync(dirname(path), { recursive: true });
      writeFileSync(path, Buffer.from(png, 'base64'));
    },
    async close() {
      if (live === page) live = null;
      await wd('DELETE', '');
    },
  };
  live = page;
  return page;
}
