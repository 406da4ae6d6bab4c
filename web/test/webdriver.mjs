// WebKitGTK for the browser tests: MiniBrowser driven by WebKitWebDriver
// (classic WebDriver over HTTP) on an Xvfb display of its own, with the same
// words as browser.mjs gives the other engines, as far as WebDriver has
// them: each page is a session of its own; init scripts run once the page
// has loaded; errors are collected in the page and read with each call.
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { createServer } from 'node:net';

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const freePort = () => new Promise((ok, fail) => {
  const s = createServer().listen(0, '127.0.0.1', () => {
    const { port } = s.address();
    s.close(() => ok(port));
  });
  s.on('error', fail);
});

// Xvfb on the first free display it finds (-displayfd), and the driver.
export async function startWebKit() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((ok, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) ok(`:${text.trim()}`);
    });
    xvfb.on('exit', (code) => fail(new Error(`Xvfb ended (${code})`)));
  });
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; ; ++i) {
    try {
      if ((await fetch(`${base}/status`)).ok) break;
    } catch {}
    if (i > 100) throw new Error('WebKitWebDriver did not start');
    await sleep(50);
  }
  return {
    base,
    async close() {
      driver.kill();
      xvfb.kill();
    },
  };
}

async function call(base, method, path, body) {
  const r = await fetch(base + path, {
    method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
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

// WebKitWebDriver keeps one session at a time: a new page ends the one
// before (a test that failed may have left it open).
let live = null;

// A page in a session of its own, viewport of the options' size.
export async function webkitPage(base, options = {}) {
  if (live) await live.close().catch(() => {});
  const session = await call(base, 'POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } },
  });
  const at = `/session/${session.sessionId}`;
  const viewport = options.viewport || { width: 1100, height: 820 };
  await call(base, 'POST', `${at}/window/rect`, { width: viewport.width, height: viewport.height });
  const initScripts = [];
  const errorListeners = [];
  const collect = () => {
    if (!window.ringErrors) {
      window.ringErrors = [];
      window.addEventListener('error', (e) => window.ringErrors.push(String(e.error || e.message)));
      window.addEventListener('unhandledrejection', (e) => window.ringErrors.push(String(e.reason)));
    }
  };
  // fn(arg) in the page, awaited; the errors the page had meanwhile go to the listeners.
  async function evaluate(fn, arg) {
    const r = await call(base, 'POST', `${at}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${fn})(arguments[0])).then(
          (value) => done({ value, errors: window.ringErrors ? window.ringErrors.splice(0) : [] }),
          (e) => done({ error: String(e && e.stack || e) }));`,
      args: [arg === undefined ? null : arg],
    });
    if (r.error) throw new Error(r.error);
    for (const e of r.errors) for (const f of errorListeners) f(e);
    return r.value;
  }
  const keys = async (actions) => call(base, 'POST', `${at}/actions`, { actions: [{ type: 'key', id: 'keys', actions }] });
  const element = async (selector) => call(base, 'POST', `${at}/element`, { using: 'css selector', value: selector });
  const elementId = (e) => Object.values(e)[0];
  const page = {
    async goto(url) {
      await call(base, 'POST', `${at}/url`, { url });
      await evaluate(collect);
      for (const [fn, arg] of initScripts) await evaluate(fn, arg);
    },
    evaluate,
    async waitForFunction(fn, arg, { timeout = 30000 } = {}) {
      const end = Date.now() + timeout;
      for (;;) {
        const v = await evaluate(fn, arg);
        if (v) return { jsonValue: async () => v, dispose: async () => {} };
        if (Date.now() > end) throw new Error(`timed out after ${timeout} ms, waiting for ${String(fn).replace(/\s+/g, ' ').slice(0, 160)}`);
        await sleep(20);
      }
    },
    async addInitScript(fn, arg) {
      initScripts.push([fn, arg]);
    },
    on(what, f) {
      if (what === 'pageerror') errorListeners.push(f);
    },
    keyboard: {
      async press(chord) {
        const parts = chord === '+' ? ['+'] : chord.split('+');
        const key = keyValue(parts.pop());
        const mods = parts.map(keyValue);
        await keys([...mods.map((value) => ({ type: 'keyDown', value })), { type: 'keyDown', value: key },
          { type: 'keyUp', value: key }, ...mods.reverse().map((value) => ({ type: 'keyUp', value }))]);
      },
      down: (k) => keys([{ type: 'keyDown', value: keyValue(k) }]),
      up: (k) => keys([{ type: 'keyUp', value: keyValue(k) }]),
    },
    async click(selector) {
      await call(base, 'POST', `${at}/element/${elementId(await element(selector))}/click`, {});
    },
    focus: (selector) => evaluate((s) => document.querySelector(s).focus(), selector),
    textContent: (selector) => evaluate((s) => document.querySelector(s).textContent, selector),
    getAttribute: (selector, name) => evaluate(([s, n]) => document.querySelector(s).getAttribute(n), [selector, name]),
    $eval: (selector, fn) => evaluate(([s, f]) => (0, eval)(`(${f})`)(document.querySelector(s)), [selector, String(fn)]),
    locator: (selector) => ({
      isVisible: () => evaluate((s) => {
        const e = document.querySelector(s);
        if (!e) return false;
        const r = e.getBoundingClientRect();
        return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden';
      }, selector),
      boundingBox: () => evaluate((s) => {
        const e = document.querySelector(s);
        const r = e && e.getBoundingClientRect();
        return r && r.width > 0 ? { x: r.x, y: r.y, width: r.width, height: r.height } : null;
      }, selector),
      click: () => page.click(selector),
      textContent: () => page.textContent(selector),
    }),
    waitForTimeout: sleep,
    async setViewportSize({ width, height }) {
      await call(base, 'POST', `${at}/window/rect`, { width, height });
    },
    async screenshot({ path }) {
      const png = await call(base, 'GET', `${at}/screenshot`);
      mkdirSync(dirname(path), { recursive: true });
      writeFileSync(path, Buffer.from(png, 'base64'));
    },
    async close() {
      if (live === page) live = null;
      await call(base, 'DELETE', at);
    },
  };
  live = page;
  return page;
}
