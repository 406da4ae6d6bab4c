// What the browser tests share: the site on a local server, the browser, a page
// on a viewer, keys, the canvas once the program has settled, and the
// native program's frame and picture of the same keys.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { startBrowser } from './browser.mjs';

export { engine, needs } from './browser.mjs';

export const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');
export const site = resolve(root, process.env.RING_WEB_SITE || 'build-web/site');
const frameDump = resolve(root, process.env.RING_FRAME_DUMP || 'build-web/native/ring-frame-dump');
export const driverDir = resolve(root, process.env.RING_DRIVER_DIR || 'build-web/native/bin');
export const artifacts = resolve(root, process.env.RING_WEB_ARTIFACTS || 'build-web/test-artifacts');
export const W = 640;
export const H = 350;

// Starts the server and the browser (browser.mjs) before the file's tests and stops them
// after; the returned object holds base (the site's address), context (a
// persistent context) and newContext(options) for contexts of their own
// (touch, another viewport). Each test file writes its files under its own
// folder of the artifacts.
export function browserForTests(folder) {
  const b = { base: null, context: null, artifacts: join(artifacts, folder) };
  let browser;
  before(async () => {
    rmSync(b.artifacts, { recursive: true, force: true });
    mkdirSync(b.artifacts, { recursive: true });
    browser = await startBrowser(site);
    b.base = browser.base;
    b.context = browser.context;
  });
  b.newContext = (options) => browser.newContext(options);
  after(async () => {
    if (browser) await browser.close();
  });
  return b;
}

// The download that action starts: its suggested name and its bytes.
export async function downloadOf(page, action) {
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

// A page on a viewer, with the errors it reports collected.
export async function openViewer(context, base, name, prefix = '', query = '') {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  // Every keydown the page gets, ahead of the viewer's own listener; whether
  // the viewer kept it from the browser is read once it was handled.
  await page.addInitScript(() => {
    const events = [];
    window.addEventListener('keydown', (e) => events.push(e), true);
    window.seenKeys = () => events.map((e) => [e.key, e.defaultPrevented]);
    // Modifiers by themselves do not count as keys.
    window.seenCount = () => events.filter((e) => !['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)).length;
  });
  await page.goto(`${base}${prefix}/${query}#${name}`);
  // From here on the viewer's module listens to the keyboard.
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  // WebDriver's pages are each a window of its own, with its focus.
  if (page.front) await page.front();
  return page;
}

export const modifiers = ['Shift', 'Control', 'Alt', 'Meta'];

// Resolves once the page has drawn two more frames: it lays itself out for
// a new size before the next frame.
export function framesLater(page) {
  return page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// Presses each key and waits until the page has had it.
export async function press(page, keys) {
  for (const key of keys) {
    const before = await page.evaluate(() => window.seenCount());
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.seenCount() > n, before);
  }
}

// Waits until the program has read every key and either waits for another
// or has shown two more pages since; then, in the same turn of the page, the
// canvas as RGB bytes and the counters.
export async function settled(page) {
  const handle = await page.waitForFunction(() => {
    const s = window.ringPage.stats();
    if (!s || s.pending !== 0 || !(s.waiting || s.quiet >= 2)) return null;
    const rgba = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 350).data;
    let bin = '';
    for (let i = 0; i < rgba.length; i += 4) bin += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return { ...s, rgb: btoa(bin) };
  }, null, { timeout: 15000 });
  const v = await handle.jsonValue();
  await handle.dispose();
  return { ...v, rgb: Buffer.from(v.rgb, 'base64') };
}

// The keys that the page's program took, as the native frame dump's steps:
// each one after as many pages as the browser showed before it, then as many
// more as it had shown when its picture was taken.
export function replay(web) {
  const steps = [];
  let last = null;
  for (const [shown, ...codes] of web.taken) {
    if (last !== null && shown > last) steps.push(`w${shown - last}`);
    steps.push(codes.length === 2 ? `x${codes[1]}` : String(codes[0]));
    last = shown;
  }
  if (last !== null && web.shown > last) steps.push(`w${web.shown - last}`);
  return steps;
}

// The codes of the keys taken, in the notation of the scene tables.
export const takenCodes = (web) => web.taken.map(([, ...c]) => (c.length === 2 ? `x${c[1]}` : c[0]));

// The native program's last page after these steps (codes and waits).
// With png, the window's screenshot of that page instead, as its bytes.
export async function nativeRun(program, steps, { cwd = root, env = { ...process.env, BGIPATH: driverDir }, png = false } = {}) {
  const out = join(artifacts, `${program}-native-${process.pid}.${png ? 'png' : 'rgb'}`);
  mkdirSync(artifacts, { recursive: true });
  rmSync(out, { force: true });
  const args = [program, out, ...steps.map(String)];
  const { stdout } = await run(frameDump, args, { cwd, env });
  const [, shown, status] = /^shown (\d+)\nstatus (-?\d+)\ntext\n/.exec(stdout);
  const text = stdout.slice(stdout.indexOf('text\n') + 5);
  let data = null;
  try {
    data = readFileSync(out);
  } catch {}
  return { shown: Number(shown), status: Number(status), text, rgb: png ? null : data, png: png ? data : null };
}

export function writePpm(file, rgb) {
  writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${W} ${H}\n255\n`), rgb]));
}

// Equal pixel for pixel; otherwise the browser's and the native picture and
// a map of the differences are written beside the test's other files.
export function assertSamePicture(web, native, label) {
  assert.ok(native, `${label}: the native program showed no page`);
  const diff = Buffer.alloc(W * H * 3);
  const where = [];
  for (let i = 0; i < W * H; ++i) {
    const a = web.subarray(i * 3, i * 3 + 3);
    const b = native.subarray(i * 3, i * 3 + 3);
    if (a.equals(b)) continue;
    diff[i * 3] = 255;
    if (where.length < 8) where.push(`(${i % W}, ${Math.floor(i / W)}) web ${[...a]} native ${[...b]}`);
    where.count = (where.count || 0) + 1;
  }
  if (where.length) {
    const stem = join(artifacts, label.replace(/[^a-z0-9-]+/gi, '_'));
    writePpm(`${stem}-web.ppm`, web);
    writePpm(`${stem}-native.ppm`, native);
    writePpm(`${stem}-diff.ppm`, diff);
    assert.fail(`${label}: ${where.count} pixels differ, e.g. ${where.join('; ')} (pictures in ${stem}-*.ppm)`);
  }
}

// The keys that stop the turning (angle 0) and put the toroid back at its
// start pose, and what the window gives for them.
export const freeze = { keys: ['a', '0', 'Enter', 'r'], codes: [97, 48, 13, 114], what: 'start pose' };

