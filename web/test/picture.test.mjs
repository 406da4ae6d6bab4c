// The page's picture in the headless browser (browser.mjs): the module's scaler against the
// native one at the view's device pixels for each filter, the WebGL shader
// within a level of it, the filter kept across a reload, and a recording
// with one frame for each page shown, at its time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join, resolve } from 'node:path';
import { writeFileSync } from 'node:fs';
import { browserForTests, downloadOf, freeze, needs, openViewer, press, root, settled } from './harness.mjs';
import { webmFrames } from './webm_frames.mjs';

const b = browserForTests('picture');
const scaleRgb = resolve(root, process.env.RING_SCALE_RGB || 'build-web/native/bin/ring-scale-rgb');

// The native scaler's w x h RGB picture of a 640 x 350 RGB page.
function nativeScaled(filter, w, h, pageRgb) {
  return new Promise((ok, fail) => {
    const child = execFile(scaleRgb, [filter, String(w), String(h)], { encoding: 'buffer', maxBuffer: 64 << 20 },
      (err, stdout) => (err ? fail(err) : ok(stdout)));
    child.stdin.end(pageRgb);
  });
}

// The view as shown (RGB), with its size, way and filter, and the page it
// shows (RGB), read in one turn of the page.
async function shown(page) {
  const v = await page.evaluate(() => {
    const p = window.ringPage.picture();
    const src = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 350).data;
    const rgb = (rgba) => {
      let bin = '';
      for (let i = 0; i < rgba.length; i += 4) bin += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      return btoa(bin);
    };
    return { way: p.way, filter: p.filter, width: p.width, height: p.height, view: rgb(p.rgba), page: rgb(src) };
  });
  return { ...v, view: Buffer.from(v.view, 'base64'), page: Buffer.from(v.page, 'base64') };
}

// The view against the native scaler: the largest difference of a channel
// and how many channels differ; the pictures are kept when they differ.
async function againstNative(s, label) {
  const want = await nativeScaled(s.filter, s.width, s.height, s.page);
  assert.equal(s.view.length, want.length, `${label}: ${s.width} x ${s.height}`);
  let worst = 0;
  let off = 0;
  for (let i = 0; i < want.length; ++i) {
    const d = Math.abs(s.view[i] - want[i]);
    if (d) ++off;
    worst = Math.max(worst, d);
  }
  if (off) {
    const stem = join(b.artifacts, label.replace(/[^a-z0-9-]+/gi, '_'));
    const ppm = (rgb) => Buffer.concat([Buffer.from(`P6\n${s.width} ${s.height}\n255\n`), rgb]);
    writeFileSync(`${stem}-web.ppm`, ppm(s.view));
    writeFileSync(`${stem}-native.ppm`, ppm(want));
  }
  return { worst, off };
}

async function stillViewer(context, query = '') {
  const page = await openViewer(context, b.base, 'wirering', '', query);
  await press(page, freeze.keys);
  await settled(page);
  return page;
}

// Sizes that take each filter's paths: below the page (nearest only), a
// blend at the edges in both axes, whole factors, and device pixels at 2.
const sizes = [
  { viewport: { width: 560, height: 520 }, dpr: 1 },
  { viewport: { width: 900, height: 700 }, dpr: 2 },
  { viewport: { width: 1920, height: 1080 }, dpr: 1 },
];

for (const way of ['wasm', 'webgl']) {
  test(`by ${way}, the picture is the native scaler's at three sizes and three filters`, way === 'webgl' ? needs('webgl') : {}, async (t) => {
    for (const { viewport, dpr } of sizes) {
      const context = await b.newContext({ viewport, deviceScaleFactor: dpr });
      const page = await stillViewer(context, `?picture=${way}`);
      for (const filter of ['sharp', 'nearest', 'integer']) {
        await page.selectOption('#filter', filter);
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const s = await shown(page);
        const label = `${way}-${filter}-${s.width}x${s.height}`;
        assert.equal(s.way, way, label);
        assert.equal(s.filter, filter, label);
        // The view has the screen's own pixels.
        const css = await page.$eval('#view', (v) => v.getBoundingClientRect().width);
        assert.ok(Math.abs(s.width - css * dpr) <= 1, `${label}: ${s.width} pixels for ${css} CSS px at ${dpr}`);
        let lit = 0;
        for (let i = 0; i < s.view.length; i += 3) if (s.view[i] + s.view[i + 1] + s.view[i + 2] > 150) ++lit;
        assert.ok(lit > 1000, `${label}: the toroid is on the screen (${lit} lit pixels)`);
        const { worst, off } = await againstNative(s, label);
        t.diagnostic(`${label}: ${off} channels differ, by at most ${worst}`);
        // The module's scaler gives the same bytes; a shader may round a
        // level apart.
        assert.ok(way === 'wasm' ? off === 0 : worst <= 1, `${label}: ${off} channels differ, by up to ${worst}`);
      }
      assert.deepEqual(page.errors, []);
      await context.close();
    }
  });
}

test('the filter chosen is kept across a reload; a stored name that is none is sharp', async () => {
  const context = await b.newContext({ viewport: { width: 1100, height: 820 } });
  for (const [choose, want] of [['nearest', 'nearest'], ['integer', 'integer'], [null, 'sharp']]) {
    const page = await stillViewer(context);
    if (choose) await page.selectOption('#filter', choose);
    else await page.evaluate(() => localStorage.setItem('ring-filter', 'blurry'));
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'running');
    await press(page, freeze.keys);
    await settled(page);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.equal(await page.$eval('#filter', (s) => s.value), want);
    const s = await shown(page);
    assert.equal(s.filter, want);
    assert.deepEqual(await againstNative(s, `reloaded-${want}`), { worst: 0, off: 0 }, `${want} after a reload`);
    await page.close();
  }
  await context.close();
});

test('a video of the view at 1920 x 1080 has one frame a page, each at its page\'s time on the 70 Hz display', needs('video'), async (t) => {
  const context = await b.newContext({ viewport: { width: 1920, height: 1080 } });
  const page = await openViewer(context, b.base, 'wirering', '', '?record=video');
  await settled(page);
  // Started and stopped in a turn of the page that shows no page meanwhile.
  const start = await page.evaluate(() => {
    document.getElementById('rec-button').click();
    return window.ringPage.stats().shown;
  });
  assert.ok(await page.evaluate(() => window.ringPage.recording()));
  await page.waitForTimeout(3000);
  let handed = null;
  const rec = await downloadOf(page, async () => {
    handed = await page.evaluate(() => {
      const n = { pages: window.ringPage.stats().shown, frames: window.ringPage.recorded(),
        times: window.ringPage.recordedTimes() };
      document.getElementById('rec-button').click();
      return n;
    });
  });
  const view = await page.$eval('#view', (v) => [v.width, v.height]);
  const got = webmFrames(rec.bytes);
  const gaps = got.times.slice(1).map((ms, i) => ms - got.times[i]);
  const sorted = [...gaps].sort((x, y) => x - y);
  t.diagnostic(`${got.width} x ${got.height}: ${got.times.length} frames for ${handed.pages - start} pages shown, ` +
    `gaps ${sorted[0]}..${sorted.at(-1)} ms, median ${sorted[sorted.length >> 1]}`);
  assert.deepEqual([got.width, got.height], view, 'the recording has the view\'s pixels');
  // The first frame is the page on view when the recording started.
  assert.equal(handed.frames, handed.pages - start + 1, 'each page shown went to the recording');
  assert.ok(handed.times, 'the page stamps the frames itself');
  assert.equal(got.times.length, handed.frames, 'the file holds every frame handed to it');
  assert.deepEqual(got.times, handed.times.map((ms) => Math.round(ms)), 'each frame at the time it was handed over');
  // The pages' times are the display's retraces: most a 70th of a second
  // apart (a page shown late by more than that starts the beat again).
  assert.ok([14, 15].includes(sorted[sorted.length >> 1]), `median gap ${sorted[sorted.length >> 1]} ms`);
  assert.deepEqual(page.errors, []);
  await context.close();
});
