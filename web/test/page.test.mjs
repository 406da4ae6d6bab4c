// The page around the viewers in the headless browser (browser.mjs): pictures against the
// native program's PNG, recordings, full screen, the on-screen pad by touch,
// Pause, the layout on phones, tablets and desktops, and file://.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import {
  assertSamePicture, browserForTests, downloadOf, driverDir, framesLater, freeze, nativeRun, needs, openViewer, press, replay,
  root, run, settled, site, takenCodes,
} from './harness.mjs';

const record = resolve(root, process.env.RING_RECORD || 'build-web/native/tools/ring-record');

const b = browserForTests('page');

// The keys that bring each viewer to a still picture: solidring's help page
// first wants a key; wirering-b's stereo pair zoomed in is a picture whose
// data takes more than one IDAT chunk.
const still = {
  wirering: freeze.keys,
  'wirering-b': [...freeze.keys, '+', ...Array(15).fill('Z')],
  solidring: ['Escape', ...freeze.keys],
};

function idatSizes(png) {
  const sizes = [];
  for (let i = 8; i < png.length; i += 12 + png.readUInt32BE(i))
    if (png.toString('latin1', i + 4, i + 8) === 'IDAT') sizes.push(png.readUInt32BE(i));
  return sizes;
}

describe('a picture is the native program\'s PNG, byte for byte', () => {
  // Each way to take one, in turn: the numbers go on from the first.
  const ways = {
    button: (page) => page.click('#shot-button'),
    'Ctrl+F5': (page) => page.keyboard.press('Control+F5'),
    'Print Screen': (page) => page.keyboard.press('PrintScreen'),
  };
  for (const [name, wayNames] of [['wirering', ['button', 'Ctrl+F5', 'Print Screen']], ['wirering-b', ['Ctrl+F5']],
    ['solidring', ['Print Screen', 'button']]]) {
    test(name, async (t) => {
      const page = await openViewer(b.context, b.base, name);
      await press(page, still[name]);
      const web = await settled(page);
      const native = await nativeRun(name, replay(web), { png: true });
      assert.ok(native.png, `${name}: the native program saved no picture`);
      t.diagnostic(`${name}: ${native.png.length} bytes, IDAT chunks of ${idatSizes(native.png).join(', ')}`);
      let first = null;
      let taken = 0;
      for (const way of wayNames) {
        if (way === 'Print Screen' && needs('printscreen').skip) {
          t.diagnostic(`${way} not tried: ${needs('printscreen').skip}`);
          continue;
        }
        const shot = await downloadOf(page, () => ways[way](page));
        const m = new RegExp(`^${name}-(\\d{4})\\.png$`).exec(shot.name);
        assert.ok(m, `${way}: named ${shot.name}`);
        first ??= Number(m[1]);
        assert.equal(shot.name, `${name}-${String(first + taken++).padStart(4, '0')}.png`);
        assert.ok(shot.bytes.equals(native.png), `${name} by ${way}: ${shot.bytes.length} bytes, native ${native.png.length}`);
      }
      // The keys were the page's: the program got none, and Ctrl+F5 did not reload.
      const after = await settled(page);
      assert.deepEqual(takenCodes(after), takenCodes(web));
      assert.ok(after.shown >= web.shown);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

// The composed pictures of a GIF as the browser decodes them: each frame's
// duration (ms) and RGB bytes.
async function gifFrames(page, bytes) {
  const frames = await page.evaluate(async (b64) => {
    const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({ data, type: 'image/gif' });
    await decoder.tracks.ready;
    await decoder.completed;
    const out = [];
    for (let i = 0; i < decoder.tracks.selectedTrack.frameCount; ++i) {
      const { image } = await decoder.decode({ frameIndex: i });
      const c = new OffscreenCanvas(image.displayWidth, image.displayHeight);
      const ctx = c.getContext('2d');
      ctx.drawImage(image, 0, 0);
      const rgba = ctx.getImageData(0, 0, c.width, c.height).data;
      let bin = '';
      for (let p = 0; p < rgba.length; p += 4) bin += String.fromCharCode(rgba[p], rgba[p + 1], rgba[p + 2]);
      out.push({ ms: image.duration / 1000, width: c.width, height: c.height, rgb: btoa(bin) });
      image.close();
    }
    return out;
  }, bytes.toString('base64'));
  return frames.map((f) => ({ ...f, rgb: Buffer.from(f.rgb, 'base64') }));
}

test('a recording is the window\'s GIF: the same keys give ring-record\'s pictures, and it lasts as long as it ran', needs('imagedecoder'), async (t) => {
  // The turning stopped, so that the picture changes with the keys alone.
  const page = await openViewer(b.context, b.base, 'wirering');
  await press(page, freeze.keys);
  await settled(page);
  const t0 = Date.now();
  await page.click('#rec-button');
  await page.waitForFunction(() => window.ringPage.recording());
  const keys = ['x', '+', 'i'];
  for (const key of keys) {
    await page.waitForTimeout(300);
    await press(page, [key]);
    await settled(page);
  }
  await page.waitForTimeout(300);
  const rec = await downloadOf(page, () => page.keyboard.press('Control+Shift+F5'));
  const wall = (Date.now() - t0) / 1000;
  assert.match(rec.name, /^wirering-\d{4}\.gif$/);
  const status = await page.textContent('#status');
  assert.match(status, /^Saved wirering-\d{4}\.gif \(\d+ frames, \d+\.\d s\)\.$/);
  const web = await gifFrames(page, rec.bytes);

  // The native recorder, given the same keys (their times do not matter to
  // the pictures: the picture holds still between them).
  const native = join(b.artifacts, 'wirering-native.gif');
  rmSync(native, { force: true });
  await run(record, ['wirering', '3', native, 'keys:a', 'line:0', 'keys:r', 'wait:30',
    ...keys.flatMap((key) => [`keys:${key}`, 'wait:30'])], { env: { ...process.env, BGIPATH: driverDir } });
  const ours = await gifFrames(page, readFileSync(native));
  t.diagnostic(`page: ${web.length} frames, ${rec.bytes.length} bytes; ring-record: ${ours.length} frames`);
  assert.equal(web.length, keys.length + 1, 'one frame per picture');
  const tail = ours.slice(-web.length);
  for (const [i, f] of web.entries()) {
    assert.deepEqual([f.width, f.height], [640, 350]);
    assert.ok(f.rgb.equals(tail[i].rgb), `frame ${i}: the page's and ring-record's pictures differ`);
    assert.ok(i === 0 || !f.rgb.equals(web[i - 1].rgb), `frame ${i} repeats the one before`);
  }
  // Each key's picture lasts until the next key; all of them as long as the recording ran.
  const total = web.reduce((a, f) => a + f.ms, 0) / 1000;
  assert.ok(total > 1.2 && total <= wall + 0.05, `${total} s recorded in ${wall} s`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('with ?record=video a recording is a WebM of the view that the browser plays, as long as it was recorded, by the button and by Ctrl+Alt+F5', needs('video'), async (t) => {
  const page = await openViewer(b.context, b.base, 'wirering', '', '?record=video');
  await settled(page);
  const ways = [
    ['button', () => page.click('#rec-button')],
    ['Ctrl+Alt+F5', () => page.keyboard.press('Control+Alt+F5')],
  ];
  for (const [way, toggle] of ways) {
    // Wall time from the test's side: the recording starts within the first
    // toggle and stops within the second.
    const t0 = Date.now();
    await toggle();
    await page.waitForFunction(() => window.ringPage.recording());
    const t1 = Date.now();
    await page.waitForTimeout(2000);
    let t2;
    const rec = await downloadOf(page, () => {
      t2 = Date.now();
      return toggle();
    });
    const t3 = Date.now();
    assert.match(rec.name, /^wirering-\d{4}\.webm$/, way);
    const shortest = (t2 - t1) / 1000;
    const longest = (t3 - t0) / 1000;
    const played = await page.evaluate(async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const video = document.createElement('video');
      video.muted = true;
      document.body.append(video);
      video.src = URL.createObjectURL(new Blob([bytes], { type: 'video/webm' }));
      await new Promise((ok, fail) => {
        video.onloadedmetadata = ok;
        video.onerror = () => fail(new Error(`not decoded: ${video.error && video.error.message}`));
      });
      const duration = video.duration;
      // The last frame's time: seek to the end and see which frame is shown.
      video.currentTime = duration;
      const lastFrame = await new Promise((ok) => {
        video.requestVideoFrameCallback((now, meta) => ok(meta.mediaTime));
      });
      const c = document.createElement('canvas');
      c.width = video.videoWidth;
      c.height = video.videoHeight;
      const ctx = c.getContext('2d');
      ctx.drawImage(video, 0, 0);
      const px = ctx.getImageData(0, 0, c.width, c.height).data;
      let lit = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 150) ++lit;
      video.remove();
      return { duration, lastFrame, width: video.videoWidth, height: video.videoHeight, lit };
    }, rec.bytes.toString('base64'));
    t.diagnostic(`${way}: ${played.duration.toFixed(3)} s long, last frame at ${played.lastFrame.toFixed(3)} s, ` +
      `recorded for ${shortest.toFixed(3)}..${longest.toFixed(3)} s, ${rec.bytes.length} bytes`);
    // The picture as the view shows it, at the view's own pixels.
    assert.deepEqual([played.width, played.height], await page.$eval('#view', (v) => [v.width, v.height]), way);
    assert.ok(played.lit > 500, `${way}: the last frame shows the toroid (${played.lit} lit pixels)`);
    // Within 0.3 s of the wall time: a frame of the page or two, and the clicks' round trips.
    assert.ok(played.duration >= shortest - 0.3 && played.duration <= longest + 0.3,
      `${way}: duration ${played.duration} s for ${shortest}..${longest} s recorded`);
    assert.ok(played.lastFrame >= played.duration - 0.3 && played.lastFrame <= played.duration,
      `${way}: last frame at ${played.lastFrame} s of ${played.duration} s`);
  }
  assert.deepEqual(takenCodes(await settled(page)), []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('full screen by the button, Alt+Enter, a double click and the pad\'s key, at 4:3 letterboxed; the viewer never sees the Enter', async () => {
  const page = await openViewer(b.context, b.base, 'wirering');
  await press(page, freeze.keys);
  const before = await settled(page);
  const ways = {
    button: () => page.click('#full-button'),
    'Alt+Enter': () => page.keyboard.press('Alt+Enter'),
    'double click': () => page.dblclick('#view'),
    'the pad': () => page.click('#full-leave'),
  };
  for (const [enter, leave, pad] of [['button', 'Alt+Enter'], ['Alt+Enter', 'double click'], ['Alt+Enter', 'Alt+Enter'],
    ['button', 'the pad', true]]) {
    const label = `in by ${enter}, out by ${leave}${pad ? ', with the pad' : ''}`;
    if (pad) await page.click('#pad-button');
    await ways[enter]();
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement &&
      document.body.dataset.full === 'true');
    await framesLater(page);
    const s = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
    const box = await page.locator('#view').boundingBox();
    const where = `${label}: ${JSON.stringify(box)} in ${s.w} x ${s.h}`;
    assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 4, `4:3 ${where}`);
    assert.equal(await page.locator('header').isVisible(), false, `header shown ${where}`);
    if (pad) {
      const padBox = await page.locator('#pad').boundingBox();
      assert.ok(padBox.x >= box.x + box.width || padBox.y >= box.y + box.height, `pad over the screen ${where}`);
      assert.ok(padBox.x + padBox.width <= s.w && padBox.y + padBox.height <= s.h, `pad outside ${where}`);
    } else {
      // As large as the screen allows, in the middle.
      assert.ok(Math.abs(Math.min(s.w, (s.h * 4) / 3) - box.width) <= 2, `size ${where}`);
      assert.ok(Math.abs(box.x + box.width / 2 - s.w / 2) <= 1 && Math.abs(box.y + box.height / 2 - s.h / 2) <= 1,
        `centre ${where}`);
    }
    await ways[leave]();
    await page.waitForFunction(() => document.fullscreenElement === null && document.body.dataset.full === 'false');
    await framesLater(page);
    const back = await page.locator('#view').boundingBox();
    assert.ok(Math.abs(back.width * 3 - back.height * 4) <= 4, `4:3 after ${label}`);
    assert.equal(await page.locator('header').isVisible(), true);
    if (pad) await page.click('#pad-button');
  }
  const after = await settled(page);
  assert.deepEqual(takenCodes(after), takenCodes(before), 'the program got keys');
  assert.ok(after.rgb.equals(before.rgb), 'the picture changed (Alt+Enter reached the viewer as Enter: its help page)');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Pause holds the viewer until another key, which it does not get', async () => {
  const page = await openViewer(b.context, b.base, 'solidring');
  await press(page, ['Escape']);
  const before = await settled(page);
  const shown = () => page.evaluate(() => window.ringPage.stats().shown);
  // Ended by a key of the viewer's, and by one the browser keeps (F12), which stays the browser's.
  const ends = [
    ['x', async () => {
      await press(page, ['x']);
      return (await page.evaluate(() => window.seenKeys().at(-1)))[1];
    }, true],
    ['F12', () => page.evaluate(() => {
      const e = new KeyboardEvent('keydown', { key: 'F12', code: 'F12', bubbles: true, cancelable: true });
      window.dispatchEvent(e);
      return e.defaultPrevented;
    }), false],
  ];
  for (const [key, end, kept] of ends) {
    await page.keyboard.press('Pause');
    await page.waitForFunction(() => document.body.dataset.paused === 'true');
    const held = await shown();
    await page.waitForTimeout(400); // 28 flips at 70 Hz
    // A flip already under way may still come.
    assert.ok((await shown()) <= held + 1, `flips went on while paused`);
    assert.equal(await end(), kept, `${key}: kept from the browser`);
    await page.waitForFunction(() => document.body.dataset.paused === undefined);
    await page.waitForFunction((n) => window.ringPage.stats().shown > n + 5, held);
  }
  assert.deepEqual(takenCodes(await settled(page)), takenCodes(before), 'a key that ended the pause reached the viewer');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// ---- The pad, by touch.

const phone = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };

// The pad's keys by their labels, in order.
async function padLabels(page) {
  return page.$$eval('#pad .padkey', (keys) => keys.map((k) => k.firstChild.textContent));
}

// Taps the pad's key (the first with that KeyboardEvent key, or the nth of
// the pad) and waits until the program took it.
async function tap(page, key) {
  const n = await page.evaluate(() => window.ringPage.stats().taken.length);
  const i = typeof key === 'number' ? key
    : await page.$$eval('#pad .padkey', (keys, k) => keys.findIndex((b) => b.dataset.key === k), key);
  assert.ok(i >= 0, `no pad key ${key}`);
  const box = await page.locator('#pad .padkey').nth(i).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction((m) => window.ringPage.stats().taken.length > m, n);
}

// What each pad key stands for on a keyboard (Playwright's key names), from
// the viewers' key lists: every key the pad has must be here, and the two
// must give the program the same codes.
const common = {
  P1: '1', P2: '2', Eye: 'e', PgUp: 'PageUp', '\u2191': 'ArrowUp', PgDn: 'PageDown', '<': '<', '>': '>',
  Help: 'h', Reset: 'r', Panel: 'i', '\u2190': 'ArrowLeft', '\u2193': 'ArrowDown', '\u2192': 'ArrowRight',
  Angle: 'a', Step: 'Space', Quit: 'q', Pause: 'Pause',
  ...Object.fromEntries([...'0123456789.-'].map((c) => [c, c])), '\u232b': 'Backspace', Enter: 'Enter',
};
const keyboardOf = {
  wirering: { ...common, z: 'z', Z: 'Z', '3D': '+', d: 'd', D: 'D', '#': '#' },
  solidring: { ...common, '-': '-', '+': '+', Axis: 'x' },
};
keyboardOf['wirering-b'] = keyboardOf.wirering;

describe('each pad key gives its keyboard key\'s codes, and the pad shows itself on a touch screen', () => {
  for (const name of ['wirering', 'wirering-b', 'solidring']) {
    test(name, needs('touch'), async () => {
      const context = await b.newContext(phone);
      const page = await openViewer(context, b.base, name);
      assert.equal(await page.locator('#pad').isVisible(), true, 'no pad on a touch screen');
      const labels = await padLabels(page);
      assert.deepEqual([...new Set(labels)].sort(), Object.keys(keyboardOf[name]).sort(), 'the pad\'s keys');
      if (name === 'solidring') await tap(page, labels.indexOf('Help')); // its help page at the start wants a key
      const start = (await settled(page)).taken.length;
      // Quit ends the viewer; Pause gives no code (the Pause tests have it).
      const keys = labels.map((label, index) => ({ label, index })).filter((k) => !['Quit', 'Pause'].includes(k.label));
      // By the keyboard, then the same keys on the pad; each key waits until
      // the program took the one before.
      for (const { label } of keys) {
        const n = await page.evaluate(() => window.ringPage.stats().taken.length);
        await page.keyboard.press(keyboardOf[name][label]);
        await page.waitForFunction((m) => window.ringPage.stats().taken.length > m, n);
      }
      for (const { index } of keys) await tap(page, index);
      const codes = takenCodes(await settled(page)).slice(start);
      assert.equal(codes.length, 2 * keys.length);
      const byKey = keys.map((k, i) => [k.label, codes[i], codes[keys.length + i]]);
      assert.deepEqual(byKey.filter(([, kb, pad]) => kb !== pad), [], 'pad keys whose codes differ from the keyboard\'s');
      // Quit on the pad ends the viewer.
      await page.locator('#pad .padkey').nth(labels.indexOf('Quit')).tap();
      await page.waitForFunction(() => document.body.dataset.state === 'ended');
      assert.equal(await page.getAttribute('body', 'data-status'), '0');
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

test('the prompts answered with the pad alone, and a held key repeating at the keyboard\'s rate', needs('touch', 'cdp'), async (t) => {
  const context = await b.newContext(phone);
  const page = await openViewer(context, b.base, 'wirering');
  // Angle 0, then reset: the start pose; then a step of 20 typed with a slip
  // that Backspace takes back, and the eye moved left by it.
  const scenes = [
    { keys: ['a', '0', 'Enter', 'r'], codes: [97, 48, 13, 114] },
    { keys: [' ', '2', '5', 'Backspace', '0'], codes: [32, 50, 53, 8, 48] },
    { keys: ['Enter', 'ArrowLeft'], codes: [13, 'x75'] },
  ];
  const codes = [];
  for (const [i, scene] of scenes.entries()) {
    for (const key of scene.keys) await tap(page, key);
    codes.push(...scene.codes);
    const web = await settled(page);
    assert.deepEqual(takenCodes(web), codes);
    const native = await nativeRun('wirering', replay(web));
    assertSamePicture(web.rgb, native.rgb, `pad-prompt-${i}`);
  }

  // Held: one key at once, nothing more for 500 ms, then 30 a second until released.
  const cdp = await context.newCDPSession(page);
  const box = await page.locator('#pad .padkey[data-key="ArrowRight"]').boundingBox(); // the only one
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const count = () => page.evaluate(() => window.ringPage.stats().taken.length);
  const n0 = await count();
  const t0 = Date.now();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
  await page.waitForTimeout(300);
  const early = (await count()) - n0;
  const t1 = Date.now();
  await page.waitForTimeout(1200 - (t1 - t0));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const held = Date.now() - t0;
  await settled(page); // every key sent so far taken
  const n1 = await count();
  await page.waitForTimeout(200);
  const after = (await count()) - n1;
  const total = n1 - n0;
  assert.ok(early === 1 || t1 - t0 >= 500, `${early} keys in the first ${t1 - t0} ms`);
  // A timer never fires early: no more than the rate allows; and it repeats.
  const most = 1 + Math.floor((held - 500) / (1000 / 30)) + 1;
  t.diagnostic(`held ${held} ms: ${total} keys (${early} in the first ${t1 - t0} ms)`);
  assert.ok(total >= 3 && total <= most, `${total} keys in ${held} ms held (at most ${most})`);
  assert.equal(after, 0, 'keys after the release');
  const web = await settled(page);
  assert.deepEqual(takenCodes(web).slice(-total), Array(total).fill('x77'));
  assert.deepEqual(page.errors, []);
  await context.close();
});

// ---- Layout.

function overlap(a, c) {
  return a.x < c.x + c.width && c.x < a.x + a.width && a.y < c.y + c.height && c.y < a.y + a.height;
}

describe('the layout: the screen, the pad and the header inside the window, none over another', () => {
  // least: the screen's width at least, from the room there is: the
  // window's width on phones and tablets upright, its height beside the pad.
  const sizes = [
    { width: 360, height: 740, touch: true, least: 330, dpr: 3 },
    { width: 420, height: 800, touch: true, keys: true, least: 390, dpr: 2 },
    { width: 740, height: 360, touch: true, least: 300, dpr: 3 },
    { width: 768, height: 1024, touch: true, least: 738, dpr: 2 },
    { width: 1920, height: 1080, touch: false, keys: true, least: 1300, dpr: 1 },
  ];
  for (const size of sizes) {
    const label = `${size.width}x${size.height}${size.keys ? ' with the key list' : ''}`;
    test(label, size.touch ? needs('touch') : {}, async () => {
      const context = await b.newContext({
        viewport: { width: size.width, height: size.height }, hasTouch: size.touch, isMobile: size.touch && size.width < 600,
        deviceScaleFactor: size.dpr,
      });
      const page = await openViewer(context, b.base, 'wirering');
      await settled(page);
      // The pad is there by itself on touch screens, by its button elsewhere.
      assert.equal(await page.locator('#pad').isVisible(), size.touch);
      if (!size.touch) await page.click('#pad-button');
      if (size.keys) await page.click('#keys-button');
      await page.waitForFunction(() => document.getElementById('view').width > 0);
      await framesLater(page);
      const parts = ['header', '#view', '#pad', ...(size.keys ? ['#keys'] : [])];
      const boxes = {};
      for (const p of parts) boxes[p] = await page.locator(p).boundingBox();
      const inside = (p) => boxes[p].x >= 0 && boxes[p].y >= 0 && boxes[p].x + boxes[p].width <= size.width &&
        boxes[p].y + boxes[p].height <= size.height;
      for (const p of ['header', '#view', '#pad']) assert.ok(inside(p), `${p} outside: ${JSON.stringify(boxes[p])}`);
      for (const [i, p] of parts.entries())
        for (const q of parts.slice(i + 1)) assert.ok(!overlap(boxes[p], boxes[q]), `${p} over ${q}`);
      // Nothing in the header is cut off: its buttons all within the window.
      const cut = await page.$$eval('header a, header button, h1', (els, w) =>
        els.filter((e) => { const r = e.getBoundingClientRect(); return r.right > w || r.left < 0; }).map((e) => e.textContent), size.width);
      assert.deepEqual(cut, []);
      const view = boxes['#view'];
      assert.ok(Math.abs(view.width * 3 - view.height * 4) <= 4, `4:3: ${view.width} x ${view.height}`);
      assert.ok(view.width >= size.least, `screen ${view.width} px wide, room for ${size.least}`);
      // Drawn at the screen's own pixels.
      const pixels = await page.$eval('#view', (v) => [v.width, v.height]);
      assert.ok(Math.abs(pixels[0] - view.width * size.dpr) <= 1 && Math.abs(pixels[1] - view.height * size.dpr) <= 1,
        `${pixels.join(' x ')} pixels for ${view.width} x ${view.height} at ${size.dpr}`);
      // The footer is not over the key list.
      if (size.keys) assert.ok(!overlap(await page.locator('footer').boundingBox(), boxes['#keys']) ||
        (await page.$eval('#keys', (k) => k.scrollHeight > k.clientHeight || k.getBoundingClientRect().bottom > innerHeight)));
      await page.screenshot({ path: join(b.artifacts, `layout-${size.width}x${size.height}${size.keys ? '-keys' : ''}.png`) });
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

// A header with more viewers than the site has: copies of its last link put
// into the list before the page's scripts run, as the build would write them.
function moreViewers(n) {
  document.addEventListener('readystatechange', () => {
    if (document.readyState !== 'interactive') return;
    const nav = document.getElementById('picker');
    const last = nav.lastElementChild;
    for (let i = 1; i <= n; ++i) {
      const a = last.cloneNode(true);
      a.dataset.viewer = a.textContent = `${last.dataset.viewer}-${i}`;
      a.href = `#${a.dataset.viewer}`;
      nav.append(a);
    }
  });
}

describe('a header with ten viewers: every control in the window, each reachable by keyboard and shown when it has the focus', () => {
  const sizes = [{ width: 740, height: 360 }, { width: 360, height: 740 }];
  for (const size of sizes) for (const touch of [true, false]) {
    test(`${size.width}x${size.height}${touch ? ' by touch' : ''}`, needs(...(touch ? ['touch'] : []), ...(size.width < 450 ? ['narrow'] : [])), async () => {
      const context = await b.newContext({ viewport: size, hasTouch: touch, isMobile: touch, deviceScaleFactor: 2 });
      await context.addInitScript(moreViewers, 7);
      await context.addInitScript((w) => {
        // Whether element e is whole in the window (as wide as asked for: a
        // phone's browser widens its viewport to a page wider than itself),
        // whole in what its row shows of it, and on top there.
        window.shownWhole = (e) => {
          const r = e.getBoundingClientRect();
          const row = e.parentElement.getBoundingClientRect();
          const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          return r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= w.width && r.bottom <= w.height &&
            r.left >= row.left - 0.5 && r.right <= row.right + 0.5 && (hit === e || e.contains(hit));
        };
      }, size);
      const page = await openViewer(context, b.base, 'wirering');
      await settled(page);
      const controls = 'header a, header button, header select';
      assert.equal(await page.$$eval('#picker a', (l) => l.length), 10);
      assert.deepEqual(await page.$$eval(controls, (els) => els.filter((e) => e.disabled).map((e) => e.id)), []);
      // The tools whatever the list's length: Full screen is not pushed out.
      const hidden = await page.$$eval('#tools button, #tools select', (els) => els.filter((e) => !window.shownWhole(e))
        .map((e) => e.id));
      assert.deepEqual(hidden, []);
      if (size.width > size.height) {
        // One row: a line across the header meets every control.
        const [top, bottom] = await page.$$eval(controls, (els) => {
          const boxes = els.map((e) => e.getBoundingClientRect());
          return [Math.max(...boxes.map((r) => r.top)), Math.min(...boxes.map((r) => r.bottom))];
        });
        assert.ok(top < bottom, `header controls on more than one row: one starts at ${top}, one ends at ${bottom}`);
        assert.ok((await page.locator('header').boundingBox()).height <= 56);
      }
      // Back from the picture through the whole header, one Shift+Tab at a
      // time, to the first link and out of the page.
      const reached = [];
      for (let i = 0; i < 40; ++i) {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        const at = await page.evaluate(() => {
          const e = document.activeElement;
          if (!e || !e.closest('header')) return null;
          return { what: e.id || e.textContent, shown: window.shownWhole(e) };
        });
        if (!at) {
          if (reached.length) break;
          continue;
        }
        if (at.what !== 'picker') reached.push(at);
      }
      const all = await page.$$eval(controls, (els) => els.map((e) => e.id || e.textContent));
      assert.deepEqual(reached.map((r) => r.what).sort(), [...all].sort());
      assert.deepEqual(reached.filter((r) => !r.shown).map((r) => r.what), [], 'focused, yet not shown whole');
      await page.screenshot({ path: join(b.artifacts, `header-ten-${size.width}x${size.height}${touch ? '-touch' : ''}.png`) });
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

test('opened as a file, the page says it must be served and how', async () => {
  const page = await b.context.newPage();
  await page.goto(`file://${site}/index.html#solidring`);
  await page.waitForFunction(() => document.body.dataset.state === 'file');
  assert.equal(await page.locator('#served').isVisible(), true);
  assert.match(await page.textContent('#served'), /must be served.*web\/serve\.sh/s);
  assert.match(await page.textContent('#status'), /web\/serve\.sh/);
  assert.equal(await page.locator('#intro').isVisible(), false);
  await page.close();
});
