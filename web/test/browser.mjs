// The browser under the tests, Debian's Chromium or Firefox ESR (RING_BROWSER
// = chromium or firefox), headless through puppeteer-core, which runs on
// Debian 12's node 18; or WebKitGTK (webkit) through its WebDriver
// (webdriver.mjs). The tests speak to pages and contexts in a few words
// (goto, evaluate, waitForFunction(fn, arg, options), keyboard, click,
// locator(selector), downloads, routes); this file gives those words in each
// engine, and says what an engine cannot do so that a test needing it is
// skipped there with the reason.
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, normalize, resolve, sep } from 'node:path';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';
import { startWebKit, webkitPage } from './webdriver.mjs';

const run = promisify(execFile);

export const engine = process.env.RING_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine)) throw new Error(`RING_BROWSER=${engine}: chromium, firefox or webkit`);

// What only Chromium gives the tests here: its DevTools protocol (touch
// input, the accessibility tree), touch and phone emulation, the Print Screen
// key, WebGL without a GPU, a video encoder that keeps up with every page,
// a look into a page whose script is off; and what WebKitGTK under WebDriver
// lacks beside those.
const missing = {
  firefox: {
    cdp: 'Firefox has no DevTools protocol session',
    touch: 'Firefox under WebDriver BiDi emulates no touch screen',
    printscreen: 'WebDriver BiDi has no Print Screen key',
    webgl: 'headless Firefox has no WebGL without a GPU',
    noscript: 'with script turned off, Firefox runs none for WebDriver BiDi either',
    video: 'Firefox\'s VP9 encoder falls behind at 70 pages a second: a video of the view misses pages there',
  },
  chromium: {},
  webkit: {
    cdp: 'WebKitGTK has no DevTools protocol session',
    touch: 'WebDriver emulates no touch screen',
    printscreen: 'WebDriver has no Print Screen key',
    video: 'the page asks WebKitGTK for no video encoder: its web process crashes on the question',
    noscript: 'WebDriver cannot turn script off',
    ctrlwheel: 'WebKitWebDriver\'s wheel carries no modifier keys',
    narrow: 'MiniBrowser\'s toolbar keeps its window 447 CSS px wide at least',
    swstate: 'a page that WebKit loads while its worker activates is never told that it has activated',
    ctrlaltf5: 'under X, Ctrl+Alt+F5 is the switch to console 5 (XF86Switch_VT_5), not F5',
    imagedecoder: 'WebKit has no ImageDecoder to read a GIF\'s frames with',
  },
};

// Options for node:test's test(): skipped, with the reason, where this engine
// lacks one of the needs.
export function needs(...what) {
  const reasons = what.map((w) => missing[engine][w]).filter(Boolean);
  return reasons.length ? { skip: reasons.join('; ') } : {};
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Playwright's key names and chords (Control+Shift+F5) as single presses.
const keyName = (k) => (k === 'Space' || k === 'Spacebar' ? ' ' : k);
function keyboardOf(p) {
  const k = p.keyboard;
  return {
    async press(chord, options) {
      const parts = chord === '+' ? ['+'] : chord.split('+').map(keyName);
      const key = parts.pop();
      for (const m of parts) await k.down(m);
      await k.press(key, options);
      for (const m of parts.reverse()) await k.up(m);
    },
    down: (key) => k.down(keyName(key)),
    up: (key) => k.up(keyName(key)),
    type: (text) => k.type(text),
  };
}

// A selector's elements, found anew at each call as Playwright's locators are.
function locatorOf(p, selector, index = null) {
  const element = async () => {
    const all = await p.$$(selector);
    return index === null ? all[0] || null : all[index] || null;
  };
  const visibleElement = async (timeout = 10000) => {
    const end = Date.now() + timeout;
    for (;;) {
      const e = await element();
      if (e && await e.isVisible()) return e;
      if (Date.now() > end) throw new Error(`${selector}: not visible in ${timeout} ms`);
      await sleep(50);
    }
  };
  return {
    nth: (i) => locatorOf(p, selector, i),
    async isVisible() {
      const e = await element();
      return e ? e.isVisible() : false;
    },
    async boundingBox() {
      const e = await element();
      return e && await e.isVisible() ? e.boundingBox() : null;
    },
    async isDisabled() {
      return (await visibleElement()).evaluate((n) => n.disabled === true);
    },
    async textContent() {
      const e = await element();
      return e.evaluate((n) => n.textContent);
    },
    async getAttribute(name) {
      return (await element()).evaluate((n, a) => n.getAttribute(a), name);
    },
    async evaluate(fn, arg) {
      return (await element()).evaluate(fn, arg);
    },
    async click(options) {
      await (await visibleElement()).click(options);
    },
    async focus() {
      await (await element()).focus();
    },
    async tap() {
      await (await visibleElement()).tap();
    },
  };
}

// Files that appear in dir: each download once whole (no partial file left
// beside it, its size steady).
function downloadsIn(dir) {
  const seen = new Set();
  const partial = /\.(part|crdownload)$/;
  return async function next(timeout = 20000) {
    const end = Date.now() + timeout;
    let last = null;
    for (;;) {
      const names = readdirSync(dir);
      const fresh = names.filter((n) => !partial.test(n) && !seen.has(n));
      const busy = names.some((n) => partial.test(n));
      if (fresh.length && !busy) {
        const name = fresh[0];
        const size = statSync(join(dir, name)).size;
        if (last && last.name === name && last.size === size && size > 0) {
          seen.add(name);
          return { suggestedFilename: () => name, path: async () => join(dir, name) };
        }
        last = { name, size };
      }
      if (Date.now() > end) throw new Error(`no download in ${timeout} ms`);
      await sleep(100);
    }
  };
}

const glob = (pattern) => new RegExp(`^${pattern.split('**').map((part) => part.split('*')
  .map((s) => s.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('[^/]*')).join('.*')}$`);

// A page with the tests' words; anything else is the puppeteer page's own.
function pageOf(p, context) {
  const own = {
    keyboard: keyboardOf(p),
    mouse: {
      move: (x, y) => p.mouse.move(x, y),
      wheel: (deltaX, deltaY) => p.mouse.wheel({ deltaX, deltaY }),
      down: (o) => p.mouse.down(o),
      up: (o) => p.mouse.up(o),
    },
    puppeteer: p,
    // In front and with the focus, as a person's new tab is. Anything of the
    // browser's own that keeps the focus (a panel, a closed tab's neighbour)
    // is named here, not found later as a key that did nothing.
    async front() {
      for (let i = 0; i < 20; ++i) {
        await p.bringToFront();
        if (await p.evaluate(() => document.hasFocus())) return;
        await new Promise((r) => setTimeout(r, 250));
      }
      throw new Error(`the page never got the focus (the browser's pages: ${(await p.browser().pages()).map((q) => q.url()).join(', ')})`);
    },
    // A time-out names what it waited for.
    waitForFunction: (fn, arg, { timeout = 30000, polling = 'raf' } = {}) => p.waitForFunction(fn, { timeout, polling }, arg)
      .catch((e) => {
        throw new Error(`${e.message}, waiting for ${String(fn).replace(/\s+/g, ' ').slice(0, 160)}`);
      }),
    evaluate: (fn, arg) => p.evaluate(fn, arg),
    addInitScript: (fn, arg) => p.evaluateOnNewDocument(fn, arg),
    locator: (selector) => locatorOf(p, selector),
    click: (selector, options) => locatorOf(p, selector).click(options),
    dblclick: (selector) => locatorOf(p, selector).click({ count: 2 }),
    focus: (selector) => locatorOf(p, selector).focus(),
    textContent: (selector) => locatorOf(p, selector).textContent(),
    getAttribute: (selector, name) => locatorOf(p, selector).getAttribute(name),
    selectOption: (selector, value) => p.select(selector, value),
    waitForTimeout: (ms) => sleep(ms),
    setViewportSize: (size) => p.setViewport({ ...p.viewport(), ...size }),
    async waitForEvent(what) {
      if (what !== 'download') throw new Error(`waitForEvent(${what}): only downloads here`);
      return context.nextDownload();
    },
    goto: (url, options) => p.goto(url, options),
    // The session history's Back and Forward; puppeteer's own wait for a
    // load under WebDriver BiDi, which a change of the hash never gives.
    goBack: () => p.evaluate(() => history.back()),
    goForward: () => p.evaluate(() => history.forward()),
    context: () => context,
  };
  return new Proxy(own, {
    get: (o, name) => (name in o ? o[name] : typeof p[name] === 'function' ? p[name].bind(p) : p[name]),
    set: (o, name, value) => {
      o[name] = value;
      return true;
    },
  });
}

// A context of its own: Playwright's options viewport, deviceScaleFactor,
// hasTouch, isMobile, javaScriptEnabled and serviceWorkers: 'block'; routes
// and init scripts for each of its pages; downloads in a folder of its own.
async function contextOf(browser, options = {}) {
  const downloads = mkdtempSync(join(tmpdir(), 'ring-downloads-'));
  const ctx = await browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloads } });
  const routes = [];
  const initScripts = [];
  const pages = [];
  // Requests held for the routes, from the first route on.
  const intercepting = new Set();
  const intercept = async (p) => {
    if (intercepting.has(p)) return;
    intercepting.add(p);
    await p.setRequestInterception(true);
    p.on('request', (r) => {
      if (r.isInterceptResolutionHandled()) return;
      const route = routes.find(({ re }) => re.test(r.url()));
      if (!route) {
        r.continue();
        return;
      }
      route.handler({
        fulfill: ({ status = 200, body = '', contentType }) => r.respond({ status, body, contentType }),
        abort: (reason = 'failed') => r.abort(reason),
        continue: () => r.continue(),
      });
    });
  };
  const context = {
    nextDownload: downloadsIn(downloads),
    async newPage() {
      const p = await ctx.newPage();
      const viewport = options.viewport || { width: 1100, height: 820 };
      await p.setViewport({ ...viewport, deviceScaleFactor: options.deviceScaleFactor || 1,
        ...(options.isMobile ? { isMobile: true } : {}), ...(options.hasTouch ? { hasTouch: true } : {}) });
      if (engine === 'chromium') {
        if (options.javaScriptEnabled === false) await p.setJavaScriptEnabled(false);
        if (options.serviceWorkers === 'block') await p.setBypassServiceWorker(true);
      }
      for (const [fn, arg] of initScripts) await p.evaluateOnNewDocument(fn, arg);
      if (routes.length) await intercept(p);
      // The new page in front, as a person's new tab is: only the page in
      // front takes the focus (Firefox keeps it with an earlier one).
      await p.bringToFront();
      pages.push(p);
      return pageOf(p, context);
    },
    async route(pattern, handler) {
      routes.push({ pattern, re: glob(pattern), handler });
      for (const p of pages) await intercept(p);
    },
    async unroute(pattern) {
      for (let i = routes.length - 1; i >= 0; --i) if (routes[i].pattern === pattern) routes.splice(i, 1);
    },
    async addInitScript(fn, arg) {
      initScripts.push([fn, arg]);
    },
    async newCDPSession(page) {
      if (engine !== 'chromium') throw new Error(missing[engine].cdp);
      return page.puppeteer.createCDPSession();
    },
    pages: () => pages,
    async close() {
      await ctx.close();
      rmSync(downloads, { recursive: true, force: true });
    },
  };
  return context;
}

// Firefox's preferences for the context options that BiDi cannot give one
// page: such contexts live in a Firefox of their own.
const firefoxPrefs = (options) => ({
  ...(options.javaScriptEnabled === false ? { 'javascript.enabled': false } : {}),
  ...(options.serviceWorkers === 'block' ? { 'dom.serviceWorkers.enabled': false } : {}),
});

async function launch(profile, prefs = {}) {
  if (engine === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, userDataDir: profile,
      defaultViewport: null, protocolTimeout: 60000,
      // Downloads without asking, wherever the context puts them, and without
      // the downloads panel, which would keep the focus from every page after.
      extraPrefsFirefox: { 'browser.download.folderList': 2, 'browser.download.useDownloadDir': true,
        'browser.download.alwaysOpenPanel': false, ...prefs },
    });
  }
  const { stdout } = await run('sh', ['-c', 'command -v chromium']);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    browser: 'chrome', executablePath: stdout.trim(), headless: true, args, userDataDir: profile,
    defaultViewport: null, protocolTimeout: 60000,
  });
}

// Serves dir and starts the browser: { context (one for most tests),
// base (the site's address), newContext(options) for contexts of their own
// (touch, another viewport), close() }.
export async function startBrowser(dir, viewport = { width: 1100, height: 820 }) {
  const server = await serve(dir);
  const base = `http://127.0.0.1:${server.address().port}`;
  if (engine === 'webkit') return startWebKitContexts(server, base, resolve(dir), viewport);
  const profile = mkdtempSync(join(tmpdir(), `ring-${engine}-`));
  let browser = null;
  try {
    browser = await launch(profile);
  } finally {
    if (browser === null) {
      server.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }
  // Firefoxes of other preferences, started when a context needs one.
  const others = new Map();
  const browserFor = async (options) => {
    const key = engine === 'firefox' ? JSON.stringify(firefoxPrefs(options)) : '{}';
    if (key === '{}') return browser;
    if (!others.has(key)) {
      const dir = mkdtempSync(join(tmpdir(), `ring-${engine}-`));
      others.set(key, { dir, browser: await launch(dir, JSON.parse(key)) });
    }
    return others.get(key).browser;
  };
  const newContext = async (options = {}) => contextOf(await browserFor(options), options);
  const context = await newContext({ viewport });
  const close = async () => {
    for (const other of others.values()) {
      await other.browser.close();
      rmSync(other.dir, { recursive: true, force: true });
    }
    await browser.close();
    server.close();
    server.closeAllConnections();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, base, newContext, close };
}

// WebKitGTK's contexts (webdriver.mjs), one page at a time, each a session
// of its own. What puppeteer asks of the browser, the tests' server does for
// the page that is live: it answers the routes of the page's context, and
// puts the page's early scripts at the head of each HTML file it sends.
async function startWebKitContexts(server, base, dir, viewport) {
  const downloads = mkdtempSync(join(tmpdir(), 'ring-downloads-'));
  const webkit = await startWebKit(downloads);
  const nextDownload = downloadsIn(downloads);
  let live = { routes: [], early: [] };
  const files = server.listeners('request')[0];
  server.removeAllListeners('request');
  server.on('request', (req, res) => {
    const route = live.routes.find(({ re }) => re.test(base + req.url));
    if (route) {
      route.handler({
        fulfill: ({ status = 200, body = '', contentType }) => res.writeHead(status, contentType ? { 'content-type': contentType } : {}).end(body),
        abort: () => req.socket.destroy(),
        continue: () => files(req, res),
      });
      return;
    }
    const html = withScripts(dir, req.url, live.early);
    if (html === null) files(req, res);
    else res.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store' }).end(html);
  });
  const newContext = async (options = {}) => {
    const scale = options.deviceScaleFactor || 1;
    const routes = [];
    const initScripts = [];
    const pages = [];
    const context = {
      nextDownload,
      async newPage() {
        const early = [];
        const open = async (fresh) => webkitPage(await webkit.driver(scale, fresh),
          { viewport: options.viewport || viewport, scale, early, focus: webkit.focus });
        const p = await open(false).catch(() => open(true));
        for (const [fn, arg] of initScripts) await p.evaluateOnNewDocument(fn, arg);
        live = { routes, early };
        await webkit.focus();
        pages.push(p);
        return pageOf(p, context);
      },
      async route(pattern, handler) {
        routes.push({ pattern, re: glob(pattern), handler });
      },
      async unroute(pattern) {
        for (let i = routes.length - 1; i >= 0; --i) if (routes[i].pattern === pattern) routes.splice(i, 1);
      },
      async addInitScript(fn, arg) {
        initScripts.push([fn, arg]);
      },
      async newCDPSession() {
        throw new Error(missing.webkit.cdp);
      },
      pages: () => pages,
      async close() {
        for (const p of pages.splice(0)) await p.close().catch(() => {});
      },
    };
    return context;
  };
  const context = await newContext();
  const close = async () => {
    await context.close();
    await webkit.close();
    server.close();
    server.closeAllConnections();
    rmSync(downloads, { recursive: true, force: true });
  };
  return { context, base, newContext, close };
}

// The HTML file that url names under dir, with the scripts (functions and
// their arguments) run at its head, before any of its own; null for any
// other file.
function withScripts(dir, url, scripts) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://x').pathname);
  } catch {
    return null;
  }
  // The server's folders /without-NAME/ are the site without file NAME.
  path = path.replace(/^\/without-[^/]+(?=\/)/, '');
  if (path.endsWith('/')) path += 'index.html';
  const file = join(dir, normalize(path));
  if (!file.endsWith('.html') || !file.startsWith(dir + sep) || !existsSync(file)) return null;
  const text = scripts.map(([fn, ...args]) => `(${fn})(...${JSON.stringify(args)});`).join('\n').replace(/<\/script/gi, '<\\/script');
  return readFileSync(file, 'utf8').replace(/<head[^>]*>/i, (head) => `${head}<script>${text}</script>`);
}
