// The page as a site in the headless browser (browser.mjs): Back and Forward, the Pause
// button, the recording and picture keys in graphics and text mode, a
// message for each failure to load, the accessible names, phones on their
// side, and a start with the network off after one visit.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { browserForTests, framesLater, needs, openViewer, press, root, settled, site, takenCodes, run } from './harness.mjs';
import { serve } from '../serve.mjs';

const b = browserForTests('site');
const phone = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const state = (page) => page.evaluate(() => document.body.dataset.state);
const shown = (page) => page.evaluate(() => window.ringPage.stats().shown);

async function downloadOf(page, action) {
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  return download.suggestedFilename();
}

// What the page says of the viewer that runs: its name, the key list's
// title, the pad's keys, the link marked current.
function running(page) {
  return page.evaluate(() => ({
    viewer: window.ringPage.viewer(),
    state: document.body.dataset.state,
    keys: document.getElementById('keys-title').textContent,
    axisKey: document.querySelector('#pad .padkey[data-key="x"]') !== null,
    current: [...document.querySelectorAll('#picker a[aria-current="page"]')].map((a) => a.dataset.viewer),
    padInert: document.getElementById('pad').inert,
    intro: !document.getElementById('intro').hidden,
  }));
}

test('Back and Forward: the start page ends the viewer (its recording saved), Forward starts it again', async () => {
  const page = await b.context.newPage();
  await page.goto(`${b.base}/`);
  await page.waitForFunction(() => document.body.dataset.state === 'idle');
  assert.deepEqual(await running(page),
    { viewer: null, state: 'idle', keys: 'wirering and wirering-b', axisKey: false, current: [], padInert: true, intro: true });
  await page.click('#picker a[data-viewer="solidring"]');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  await page.keyboard.press('Escape'); // its help page, then the toroid
  await page.waitForFunction(() => document.body.dataset.mode === 'graphics');
  await page.click('#rec-button');
  await page.waitForFunction(() => window.ringPage.recording());
  const saved = await downloadOf(page, () => page.goBack());
  assert.match(saved, /^solidring-\d{4}\.gif$/);
  await page.waitForFunction(() => document.body.dataset.state === 'idle');
  assert.deepEqual(await running(page),
    { viewer: null, state: 'idle', keys: 'wirering and wirering-b', axisKey: false, current: [], padInert: true, intro: true });
  assert.equal(await page.locator('#pause-button').isDisabled(), true);

  await page.goForward();
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.deepEqual(await running(page),
    { viewer: 'solidring', state: 'running', keys: 'solidring', axisKey: true, current: ['solidring'], padInert: false, intro: false });
  // Another viewer, then Back to this one: the pad and keys follow.
  await page.click('#picker a[data-viewer="wirering"]');
  await page.waitForFunction(() => window.ringPage.viewer() === 'wirering' && document.body.dataset.state === 'running');
  assert.equal((await running(page)).axisKey, false);
  await page.goBack();
  await page.waitForFunction(() => window.ringPage.viewer() === 'solidring' && document.body.dataset.state === 'running');
  assert.deepEqual(await running(page),
    { viewer: 'solidring', state: 'running', keys: 'solidring', axisKey: true, current: ['solidring'], padInert: false, intro: false });
  // The keys go to the viewer that runs: its help page takes Escape, then x is its axis key.
  for (const key of ['Escape', 'x']) {
    const n = await page.evaluate(() => window.ringPage.stats().taken.length);
    await page.keyboard.press(key);
    await page.waitForFunction((m) => window.ringPage.stats().taken.length > m, n);
  }
  assert.deepEqual(takenCodes(await settled(page)), [27, 120]);
  await page.close();
});

// The info panel's box on the canvas (its light red border), in page pixels.
async function panelBox(page) {
  return page.evaluate(() => {
    const px = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 350).data;
    let x0 = 640, y0 = 350, x1 = -1, y1 = -1;
    for (let y = 0; y < 350; ++y)
      for (let x = 320; x < 640; ++x) {
        const i = (y * 640 + x) * 4;
        if (px[i] > 200 && px[i + 1] > 60 && px[i + 1] < 110 && px[i + 2] > 60 && px[i + 2] < 110) {
          x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
        }
      }
    return x1 < 0 ? null : { x0, y0, x1, y1 };
  });
}

test('the Pause button and the pad\'s Pause key hold the viewer; the badge covers no panel text', needs('touch'), async () => {
  const context = await b.newContext(phone);
  const page = await openViewer(context, b.base, 'wirering');
  const before = await settled(page);
  const pauseButton = page.locator('#pause-button');
  const padPause = page.locator('#pad .padkey[data-key="Pause"]');
  for (const [way, pause, resume] of [['button', () => pauseButton.click(), () => pauseButton.click()],
    ['pad', () => padPause.tap(), () => page.locator('#pad .padkey[data-key="z"]').tap()]]) {
    await pause();
    await page.waitForFunction(() => document.body.dataset.paused === 'true');
    assert.equal(await pauseButton.getAttribute('aria-pressed'), 'true', way);
    assert.equal(await pauseButton.textContent(), 'Go on', way);
    assert.equal(await page.locator('#paused-badge').isVisible(), true, way);
    // Flips already under way may still come; then none.
    await page.waitForTimeout(150);
    const held = await shown(page);
    await page.waitForTimeout(400);
    assert.equal(await shown(page), held, `${way}: flips went on while paused`);
    // The badge and the panel on the screen, in CSS pixels.
    const panel = await panelBox(page);
    assert.ok(panel, 'no info panel found');
    const view = await page.locator('#view').boundingBox();
    const badge = await page.locator('#paused-badge').boundingBox();
    const p = { x: view.x + (panel.x0 * view.width) / 640, y: view.y + (panel.y0 * view.height) / 350,
      r: view.x + ((panel.x1 + 1) * view.width) / 640, b: view.y + ((panel.y1 + 1) * view.height) / 350 };
    assert.ok(badge.x + badge.width <= p.x || badge.x >= p.r || badge.y + badge.height <= p.y || badge.y >= p.b,
      `${way}: the badge ${JSON.stringify(badge)} over the panel ${JSON.stringify(p)}`);
    await resume();
    await page.waitForFunction(() => document.body.dataset.paused === undefined);
    await page.waitForFunction((n) => window.ringPage.stats().shown > n + 5, held);
    assert.equal(await pauseButton.getAttribute('aria-pressed'), 'false', way);
  }
  // The key that ended the pause was not passed on.
  assert.deepEqual(takenCodes(await settled(page)), takenCodes(before));
  await context.close();
});

test('Ctrl+Shift+F5 records as Ctrl+Alt+F5 does, and the browser does not reload', async () => {
  const page = await openViewer(b.context, b.base, 'wirering');
  await settled(page);
  await page.evaluate(() => (window.notReloaded = true));
  await page.keyboard.press('Control+Shift+F5');
  await page.waitForFunction(() => window.ringPage.recording());
  assert.match(await page.textContent('#status'), /^Recording wirering-\d{4}\.gif/);
  await page.waitForTimeout(500);
  const name = await downloadOf(page, () => page.keyboard.press('Control+Shift+F5'));
  assert.match(name, /^wirering-\d{4}\.gif$/);
  assert.equal(await page.evaluate(() => window.notReloaded), true);
  assert.deepEqual(takenCodes(await settled(page)), []);
  await page.close();
});

test('in text mode the page keeps its keys and says why there is no picture', async (t) => {
  // Without the driver file the viewer shows its error lines in text mode and waits for a key.
  const page = await openViewer(b.context, b.base, 'wirering', '/without-RINGGFX.DRV');
  await page.waitForFunction(() => document.getElementById('console').textContent.length > 0);
  await page.evaluate(() => (window.notReloaded = true));
  for (const [key, says] of [['Control+F5', /shows text now.*nothing to save/], ['Control+Alt+F5', /nothing to record/],
    ['Control+Shift+F5', /nothing to record/]]) {
    if (key === 'Control+Alt+F5' && needs('ctrlaltf5').skip) {
      t.diagnostic(`${key} not tried: ${needs('ctrlaltf5').skip}`);
      continue;
    }
    await page.keyboard.press(key);
    await page.waitForFunction(() => window.seenKeys().at(-1)[0] === 'F5');
    assert.deepEqual((await page.evaluate(() => window.seenKeys().at(-1))), ['F5', true], `${key} kept from the browser`);
    assert.match(await page.textContent('#status'), says, key);
  }
  assert.equal(await page.evaluate(() => window.notReloaded), true);
  assert.equal(await state(page), 'running', 'the keys reached the viewer');
  assert.equal(await page.locator('#shot-button').isDisabled(), true);
  await page.close();
});

describe('each failure to load is told in the page\'s words', () => {
  const cases = [
    ['a missing .wasm', (ctx) => ctx.route('**/wirering.wasm', (r) => r.fulfill({ status: 404, body: 'not found' })),
      /wirering\.wasm could not be loaded \(the server answered 404.*web\/build\.sh/],
    ['a corrupt .wasm', (ctx) => ctx.route('**/wirering.wasm',
      (r) => r.fulfill({ status: 200, contentType: 'application/wasm', body: Buffer.from('\0asm\x01\0\0\0garbage') })),
    /wirering\.wasm is damaged/],
    ['a truncated .wasm', (ctx) => ctx.route('**/wirering.wasm',
      (r) => r.fulfill({ status: 200, contentType: 'application/wasm', body: readFileSync(join(site, 'wirering.wasm')).subarray(0, 5000) })),
    /wirering\.wasm is damaged/],
    ['a missing module', (ctx) => ctx.route('**/wirering.js', (r) => r.fulfill({ status: 404, body: 'not found' })),
      /script wirering\.js could not be loaded/],
    ['the network gone', (ctx) => ctx.route('**/wirering.wasm', (r) => r.abort('internetdisconnected')),
      /wirering\.wasm could not be loaded: the network is off/],
    ['no WebAssembly', (ctx) => ctx.addInitScript(() => delete window.WebAssembly), /cannot run WebAssembly/],
  ];
  for (const [what, breakIt, message] of cases) {
    test(what, async () => {
      const context = await b.newContext({ serviceWorkers: 'block' });
      await breakIt(context);
      const page = await context.newPage();
      await page.goto(`${b.base}/#wirering`);
      await page.waitForFunction(() => document.body.dataset.state === 'failed');
      assert.match(await page.textContent('#ended-text'), message);
      assert.match(await page.textContent('#status'), message);
      assert.equal(await page.locator('#ended').isVisible(), true);
      const text = await page.evaluate(() => document.body.innerText);
      assert.doesNotMatch(text, /Aborted|ASSERTIONS|RuntimeError|undefined/);
      await context.close();
    });
  }

  test('the picture library', async () => {
    const context = await b.newContext({ serviceWorkers: 'block' });
    await context.route('**/pako_deflate.min.js', (r) => r.abort('internetdisconnected'));
    const page = await openViewer(context, b.base, 'wirering');
    await settled(page);
    await page.keyboard.press('Control+F5');
    await page.waitForFunction(() => /could not be saved/.test(document.getElementById('status').textContent));
    assert.match(await page.textContent('#status'), /compression library.*did not load.*try again/);
    // Once it loads, the picture is saved.
    await context.unroute('**/pako_deflate.min.js');
    assert.match(await downloadOf(page, () => page.click('#shot-button')), /^wirering-\d{4}\.png$/);
    await context.close();
  });

  test('no JavaScript', needs('noscript'), async () => {
    const context = await b.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(`${b.base}/#wirering`);
    // Shown, alone: the start page's text and the buttons need the script.
    assert.deepEqual(await page.evaluate(() => [getComputedStyle(document.querySelector('main')).visibility,
      getComputedStyle(document.getElementById('intro')).display, getComputedStyle(document.getElementById('tools')).display]),
    ['visible', 'none', 'none']);
    assert.match(await page.locator('#frame noscript').evaluate((n) => n.parentElement.innerText), /need JavaScript.*Turn JavaScript on/s);
    await context.close();
  });
});

// WCAG's contrast ratio of two CSS colours rgb(r, g, b).
function contrast(fg, bg) {
  const lum = (c) => {
    const [r, g, b] = c.match(/\d+/g).slice(0, 3).map((v) => {
      const s = Number(v) / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [a, c] = [lum(fg), lum(bg)].sort((x, y) => y - x);
  return (a + 0.05) / (c + 0.05);
}

test('access: live status, a named screen, the current link, disabled buttons readable, pad names, 44 px targets, inert pad', needs('touch', 'cdp'), async () => {
  const context = await b.newContext(phone);
  const page = await openViewer(context, b.base, 'wirering');
  const status = page.locator('#status');
  assert.equal(await status.getAttribute('role'), 'status');
  assert.match(await page.getAttribute('#view', 'aria-label'), /^The screen of wirering: a wire toroid/);
  assert.equal(await page.getAttribute('#view', 'role'), 'application');
  assert.equal(await page.locator('#picker a[aria-current="page"]').textContent(), 'wirering');
  // Every pad key's accessible name starts with the text it shows.
  const names = await page.$$eval('#pad .padkey', (keys) => keys.map((k) => [k.innerText.replace(/\s+/g, ' ').trim(), k.getAttribute('aria-label')]));
  assert.ok(names.length >= 30, `${names.length} pad keys`);
  assert.deepEqual(names.filter(([shown, name]) => !name.startsWith(shown)), []);
  assert.deepEqual(names.filter(([shown]) => shown === 'Eye e'), [['Eye e', 'Eye e: They move the eye']]);
  // Targets of a finger's size on a touch screen.
  const small = await page.$$eval('header a, header button, #pad .padkey', (els) => els
    .map((e) => [e.textContent, e.getBoundingClientRect()]).filter(([, r]) => r.width < 43.99 || r.height < 43.99)
    .map(([t, r]) => `${t} ${r.width} x ${r.height}`));
  assert.deepEqual(small, []);
  const cdp = await context.newCDPSession(page);
  const padButtons = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes
    .filter((n) => !n.ignored && n.role && n.role.value === 'button' && n.name && /^z: Zoom out/.test(n.name.value))
    .map((n) => n.name.value);
  assert.deepEqual(await padButtons(), ['z: Zoom out']);
  // Ended: Picture, Record and Pause disabled, and readable.
  await press(page, ['q']);
  await page.waitForFunction(() => document.body.dataset.state === 'ended');
  for (const id of ['#shot-button', '#rec-button', '#pause-button']) {
    assert.equal(await page.locator(id).isDisabled(), true, id);
    const [fg, bg] = await page.$eval(id, (e) => [getComputedStyle(e).color, getComputedStyle(e).backgroundColor]);
    assert.ok(contrast(fg, bg) >= 4.5, `${id}: ${fg} on ${bg} is ${contrast(fg, bg).toFixed(2)}:1`);
  }
  // The pad of an ended viewer is gone from the accessibility tree.
  assert.equal(await page.evaluate(() => document.getElementById('pad').inert), true);
  assert.deepEqual(await padButtons(), []);
  await context.close();
});

describe('phones on their side: the header one row, the screen as large as the room allows, the key list readable', () => {
  const sizes = [
    { width: 844, height: 390, least: 400 },
    { width: 740, height: 360, least: 320 },
  ];
  for (const size of sizes) for (const open of ['pad', 'keys']) {
    test(`${size.width}x${size.height} with the ${open}`, needs('touch'), async () => {
      const context = await b.newContext({ viewport: { width: size.width, height: size.height }, hasTouch: true, isMobile: true,
        deviceScaleFactor: 3 });
      const page = await openViewer(context, b.base, 'wirering');
      await settled(page);
      if (open === 'keys') await page.click('#keys-button');
      await framesLater(page);
      const box = async (s) => page.locator(s).boundingBox();
      const header = await box('header');
      assert.ok(header.height <= 56, `the header ${header.height} px tall`);
      const tops = await page.$$eval('header a, header button', (els) => els.map((e) => Math.round(e.getBoundingClientRect().top)));
      assert.equal(new Set(tops).size, 1, `header items on rows at ${[...new Set(tops)]}`);
      const view = await box('#view');
      const aside = await box(`#${open}`);
      assert.equal(await page.locator(open === 'pad' ? '#keys' : '#pad').isVisible(), false, 'both beside the screen');
      assert.ok(view.width >= size.least, `screen ${view.width} px wide`);
      assert.ok(Math.abs(view.width * 3 - view.height * 4) <= 4);
      // As large as the room allows: the height or the width beside the aside is used up.
      const footer = await box('footer');
      const roomH = footer.y - (header.y + header.height);
      const roomW = size.width - aside.width;
      assert.ok(view.height >= roomH - 20 || view.width >= roomW - 30,
        `screen ${view.width} x ${view.height} in room ${roomW} x ${roomH}`);
      assert.ok(aside.x >= view.x + view.width && aside.x + aside.width <= size.width && aside.y + aside.height <= footer.y + 1,
        `${open} ${JSON.stringify(aside)} beside ${JSON.stringify(view)}`);
      if (open === 'keys') {
        assert.ok(aside.height >= 200 && aside.width >= 250, `the key list ${aside.width} x ${aside.height}`);
        const font = await page.$eval('#keys td', (td) => parseFloat(getComputedStyle(td).fontSize));
        assert.ok(font >= 14, `key list font ${font} px`);
      }
      await page.screenshot({ path: join(b.artifacts, `side-${size.width}x${size.height}-${open}.png`) });
      await context.close();
    });
  }
});

// Waits until the page's async f(arg) gives true (waitForFunction takes a
// promise for true).
async function until(page, f, arg, ms = 20000) {
  const end = Date.now() + ms;
  while (!(await page.evaluate(f, arg))) {
    assert.ok(Date.now() < end, `not within ${ms} ms: ${f}`);
    await page.waitForTimeout(50);
  }
}

// Until the page's heading reads text, across the page's own reloads.
async function untilHeading(page, text, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    try {
      if ((await page.textContent('h1')) === text) return;
    } catch {} // a reload under way
    if (Date.now() > end) assert.fail(`the heading never read '${text}'`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

test('after one visit the site starts and runs every viewer with the network off; a new version shows on the next visit', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'ring-offline-'));
  cpSync(site, dir, { recursive: true });
  let server = await serve(dir);
  const port = server.address().port;
  const base = `http://127.0.0.1:${port}`;
  const stop = () => {
    server.closeAllConnections();
    server.close();
  };
  const context = await b.newContext({});
  try {
    const page = await context.newPage();
    await page.goto(`${base}/`);
    await until(page, async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null);
    stop();
    for (const name of ['wirering', 'wirering-b', 'solidring']) {
      await page.goto(`${base}/#${name}`);
      await page.waitForFunction(() => document.body.dataset.state === 'running');
      if (name === 'solidring') await page.keyboard.press('Escape'); // its help page first
      await page.waitForFunction(() => window.ringPage.stats().shown > 5);
    }
    assert.match(await downloadOf(page, () => page.keyboard.press('Control+F5')), /^solidring-\d{4}\.png$/);

    // A new version on the server: the next visit installs it and, as nobody
    // has used the page yet, reloads into it.
    const index = join(dir, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<h1>Ring viewers</h1>', '<h1>Ring viewers, new</h1>'));
    await run('node', [join(root, 'web/site.mjs'), join(root, 'web/service_worker.js'), dir]);
    server = await serve(dir, { port });
    const version = /const VERSION = "(\w+)"/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];
    await page.goto(`${base}/`);
    await untilHeading(page, 'Ring viewers, new');
    await page.waitForFunction(() => document.body.dataset.state === 'idle');
    // The new worker has taken over: its cache alone is left.
    const stateShown = !needs('swstate').skip;
    if (!stateShown) t.diagnostic(`the worker's state not looked at: ${needs('swstate').skip}`);
    await until(page, async ([v, stateShown]) => {
      const keys = await caches.keys();
      const worker = navigator.serviceWorker.controller;
      return keys.join() === `ring-viewers-${v}` && worker !== null && (worker.state === 'activated' || !stateShown);
    }, [version, stateShown]);

    // Once the page is in use, a newer version waits for a reload and says so.
    await page.keyboard.press('Shift');
    writeFileSync(index, readFileSync(index, 'utf8').replace('Ring viewers, new', 'Ring viewers, newer'));
    await run('node', [join(root, 'web/site.mjs'), join(root, 'web/service_worker.js'), dir]);
    await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
    await page.waitForFunction(() => /A new version of the page is ready/.test(document.getElementById('status').textContent),
      null, { timeout: 15000 });
    assert.equal(await page.textContent('h1'), 'Ring viewers, new');
    await page.reload();
    await untilHeading(page, 'Ring viewers, newer');
  } finally {
    await context.close();
    stop();
    rmSync(dir, { recursive: true, force: true });
  }
});
