// Touch and wheel on the page's picture: a drag with one finger gives the
// cursor keys, a pinch the zoom keys, the wheel Page Up and Down, each paced
// through the program's key queue; the picture after them equals the native
// program's after the same codes, and nothing reaches a program that waits.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  assertSamePicture, browserForTests, freeze, nativeRun, needs, openViewer, press, replay, settled, takenCodes,
} from './harness.mjs';

const b = browserForTests('pointer');
const phone = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };

// Touches through Chromium's own touch input: each element of frames is
// the list of touch points at that moment, in fractions of the picture.
async function touch(page, cdp, frames) {
  const box = await page.locator('#view').boundingBox();
  const point = ([x, y], id) => ({ x: box.x + x * box.width, y: box.y + y * box.height, id });
  const points = (f) => f.map((p, id) => point(p, id));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(frames[0]) });
  for (const f of frames.slice(1)) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(f) });
    await page.waitForTimeout(15);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// From a to b in n moves.
const path = (a, b, n = 12) =>
  Array.from({ length: n + 1 }, (_, i) => a.map((p, k) => p.map((v, j) => v + ((b[k][j] - v) * i) / n)));

// The codes taken since the freeze must be these, and the picture the native one.
async function expect(page, name, codes, label) {
  const web = await settled(page);
  assert.deepEqual(takenCodes(web).slice(freeze.codes.length), codes, `${name}: codes after ${label}`);
  const native = await nativeRun(name, replay(web));
  assertSamePicture(web.rgb, native.rgb, `${name}-${label}`);
}

test('wirering on a touch screen: a drag and a pinch give the keys and the native picture', needs('touch', 'cdp'), async () => {
  const context = await b.newContext(phone);
  const page = await openViewer(context, b.base, 'wirering');
  const cdp = await context.newCDPSession(page);
  await press(page, freeze.keys);
  const codes = [];

  // Five and a half steps (a twentieth of the picture's width each) left.
  await touch(page, cdp, path([[0.8, 0.5]], [[0.8 - 5.5 / 20, 0.5]]));
  codes.push(...Array(5).fill('x75'));
  await expect(page, 'wirering', codes, 'a drag left');

  // Up by two steps: a step is as long either way on the 4:3 picture.
  await touch(page, cdp, path([[0.5, 0.8]], [[0.5, 0.8 - (2.5 / 20) * (4 / 3)]]));
  codes.push('x72', 'x72');
  await expect(page, 'wirering', codes, 'a drag up');

  // Fingers from 0.1 to 0.3 of the width apart: three times, four zoom steps in.
  await touch(page, cdp, path([[0.45, 0.5], [0.55, 0.5]], [[0.35, 0.5], [0.65, 0.5]]));
  codes.push(90, 90, 90, 90);
  await expect(page, 'wirering', codes, 'a pinch out');
  // And closed again by half: three steps out.
  await touch(page, cdp, path([[0.3, 0.5], [0.7, 0.5]], [[0.4, 0.5], [0.6, 0.5]]));
  codes.push(122, 122, 122);
  await expect(page, 'wirering', codes, 'a pinch in');

  // While the help page waits, a drag gives nothing and the tap is no key.
  await press(page, ['h']);
  codes.push(104);
  await expect(page, 'wirering', codes, 'the help page');
  await touch(page, cdp, path([[0.8, 0.5]], [[0.3, 0.5]]));
  await page.waitForTimeout(200);
  await expect(page, 'wirering', codes, 'a drag on the help page');
  assert.equal((await page.evaluate(() => window.ringPage.stats())).waiting, true, 'the help page still waits');
  await press(page, ['Escape']);
  codes.push(27);
  await expect(page, 'wirering', codes, 'the help page closed');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the wheel on the picture is Page Up and Down, Ctrl+wheel zooms; solidring zooms with + and -', async (t) => {
  for (const [name, zoomIn, zoomOut] of [['wirering-b', 90, 122], ['solidring', 43, 45]]) {
    const page = await openViewer(b.context, b.base, name);
    if (name === 'solidring') await press(page, ['Escape']); // its help page at the start
    const before = name === 'solidring' ? [27] : [];
    await press(page, freeze.keys);
    const box = await page.locator('#view').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const codes = [];
    const step = async (dy, ctrl, want, label) => {
      if (ctrl && needs('ctrlwheel').skip) {
        t.diagnostic(`${name}: ${label} not tried: ${needs('ctrlwheel').skip}`);
        return;
      }
      if (ctrl) await page.keyboard.down('Control');
      await page.mouse.wheel(0, dy);
      if (ctrl) await page.keyboard.up('Control');
      codes.push(...want);
      const web = await settled(page);
      assert.deepEqual(takenCodes(web).slice(before.length + freeze.codes.length), codes, `${name}: ${label}`);
      const native = await nativeRun(name, replay(web));
      assertSamePicture(web.rgb, native.rgb, `${name}-${label}`);
    };
    await step(-200, false, ['x73', 'x73'], 'two notches away: Page Up twice');
    await step(100, false, ['x81'], 'one notch back: Page Down');
    await step(-100, true, [zoomIn], 'Ctrl and a notch away: zoom in');
    await step(200, true, [zoomOut, zoomOut], 'Ctrl and two notches back: zoom out');
    // The page did not scroll or zoom for it.
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});
