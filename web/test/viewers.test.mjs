// The viewers in the headless browser (browser.mjs): each page's canvas against the native
// program's frame of the same scene, keys through the page's keyboard, the
// missing driver file, and the end of a program.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  assertSamePicture, browserForTests, framesLater, freeze, modifiers, nativeRun, needs, openViewer as open, press, replay,
  run, settled, site, takenCodes,
} from './harness.mjs';

const b = browserForTests('viewers');
const openViewer = (name, prefix) => open(b.context, b.base, name, prefix);

// Per viewer, steps of key presses, each with the codes the window gives for
// the same keys: after each step the canvas must equal the native frame of
// all the codes so far.
const scenes = {
  wirering: [
    freeze,
    { keys: [' ', '2', '5'], codes: [32, 50, 53], what: 'step prompt with the typed 25' },
    { keys: ['Enter', 'ArrowLeft', 'ArrowUp'], codes: [13, 'x75', 'x72'], what: 'step 25, eye moved left and up' },
    { keys: ['1', 'PageUp', '<'], codes: [49, 'x73', 60], what: 'P1 moved in z, plane nearer' },
    { keys: ['F4', 'Z'], codes: ['x62', 90], what: 'F4 (scan code 62, ">") and zoom in' },
    { keys: ['+', 'D', 'D'], codes: [43, 68, 68], what: 'stereo pair, eyes further apart' },
    { keys: ['#', 'i'], codes: [35, 105], what: 'cross and panel off' },
  ],
  'wirering-b': [
    freeze,
    { keys: ['2', 'ArrowDown', 'PageDown'], codes: [50, 'x80', 'x81'], what: 'P2 moved down and back' },
    { keys: ['Alt+h'], codes: ['x35'], what: 'Alt+H (scan code 35, "#"): cross off' },
    { keys: ['e', 'ArrowRight', 'z', 'z'], codes: [101, 'x77', 122, 122], what: 'eye moved right, zoomed out' },
    { keys: ['h'], codes: [104], what: 'help page' },
  ],
  solidring: [
    { keys: [], codes: [], what: 'help page at start' },
    { keys: ['Escape'], codes: [27], what: 'help closed' },
    freeze,
    { keys: ['+', '+', 'x'], codes: [43, 43, 120], what: 'zoomed in, axis off' },
    { keys: ['2', 'End', 'ArrowLeft', 'PageDown'], codes: [50, 'x79', 'x75', 'x81'], what: 'End shows the help page, Left closes it and its scan code moves P2' },
    { keys: ['PageDown', 'i'], codes: ['x81', 105], what: 'P2 back again, panel off' },
  ],
};

describe('the canvas equals the native frame', () => {
  for (const [name, steps] of Object.entries(scenes)) {
    test(name, async () => {
      const page = await openViewer(name);
      const codes = [];
      for (const [i, step] of steps.entries()) {
        await press(page, step.keys);
        codes.push(...step.codes);
        const web = await settled(page);
        // The same codes as the window gives for these keys...
        assert.deepEqual(takenCodes(web), codes, `${name}: codes after ${step.what}`);
        // ... and the same picture as the native program, given them at the same pages.
        const native = await nativeRun(name, replay(web));
        assertSamePicture(web.rgb, native.rgb, `${name}-${i}-${step.what}`);
        if (i === 0 || i === steps.length - 1)
          await page.screenshot({ path: join(b.artifacts, `${name}-${i}.png`) });
      }
      // Every key pressed was the program's: none reached the browser (a
      // modifier by itself is nothing to the program).
      const seen = await page.evaluate(() => window.seenKeys());
      assert.equal(seen.filter(([key]) => !modifiers.includes(key)).length, steps.flatMap((s) => s.keys).length);
      assert.deepEqual(seen.filter(([key, prevented]) => !prevented && !modifiers.includes(key)), []);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe('a browser without WebAssembly SIMD gets the programs built without it', () => {
  // The build: vector instructions in the programs beside the page, none in scalar/.
  test('the two builds', async () => {
    const vectorOps = async (file) => {
      const { stdout } = await run('wasm-dis', ['--all-features', join(site, file)], { maxBuffer: 1 << 28 });
      return (stdout.match(/\b(v128|i8x16|i16x8|i32x4|i64x2|f32x4|f64x2)\./g) || []).length;
    };
    for (const name of Object.keys(scenes)) {
      assert.ok(await vectorOps(`${name}.wasm`) > 0, `${name}.wasm`);
      assert.equal(await vectorOps(`scalar/${name}.wasm`), 0, `scalar/${name}.wasm`);
    }
  });
  // A browser whose WebAssembly refuses vector instructions (the prefix 0xfd)
  // in what it validates, as one without them does.
  for (const name of Object.keys(scenes)) {
    test(name, async () => {
      const context = await b.newContext();
      await context.addInitScript(() => {
        const validate = WebAssembly.validate;
        WebAssembly.validate = (bytes) => !new Uint8Array(bytes.buffer || bytes).includes(0xfd) && validate(bytes);
      });
      const page = await open(context, b.base, name);
      await press(page, freeze.keys);
      const web = await settled(page);
      const wasm = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname)
        .filter((p) => p.endsWith('.wasm')));
      assert.deepEqual([...new Set(wasm)], [`/scalar/${name}.wasm`]);
      assertSamePicture(web.rgb, (await nativeRun(name, replay(web))).rgb, `${name}-scalar`);
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

test('page flips keep to the emulated display: 70 Hz on VGA, 60 Hz on EGA', async () => {
  for (const [name, hz] of [['wirering', 70], ['wirering-b', 60]]) {
    const page = await openViewer(name);
    const t0 = await page.evaluate(() => ({ shown: window.ringPage.stats().shown, at: performance.now() }));
    await page.waitForFunction((start) => performance.now() - start >= 1000, t0.at, { polling: 50 });
    const t1 = await page.evaluate(() => ({ shown: window.ringPage.stats().shown, at: performance.now() }));
    const rate = ((t1.shown - t0.shown) * 1000) / (t1.at - t0.at);
    // Never faster than the display; slower only when the machine is busy.
    assert.ok(rate <= hz * 1.05 + 1, `${name}: ${rate.toFixed(1)} flips a second`);
    assert.ok(t1.shown > t0.shown, `${name}: no flips`);
    await page.close();
  }
});

test('the screen is 4:3, drawn at the screen\'s own pixels, and fills the window', async () => {
  const page = await openViewer('wirering');
  await settled(page);
  for (const size of [{ width: 1100, height: 820 }, { width: 700, height: 900 }, { width: 1600, height: 700 }]) {
    await page.setViewportSize(size);
    // The page lays the screen out when it sees its new size, before the next frame is drawn.
    await framesLater(page);
    const box = await page.locator('#view').boundingBox();
    // The page draws the picture itself at the size shown, nothing stretched after.
    await page.waitForFunction(() => {
      const v = document.getElementById('view');
      const r = v.getBoundingClientRect();
      return Math.abs(v.width - r.width * devicePixelRatio) <= 1 && Math.abs(v.height - r.height * devicePixelRatio) <= 1;
    });
    assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 4, `4:3 at ${JSON.stringify(size)}: ${box.width} x ${box.height}`);
    // Limited by the narrower side of the window, not by a fixed size.
    const room = Math.min(size.width, ((size.height - 96) * 4) / 3);
    assert.ok(box.width >= room - 40 && box.x >= 0 && box.x + box.width <= size.width, `size at ${JSON.stringify(size)}`);
  }
  await page.close();
});

test('the browser keeps its shortcuts, the program gets nothing from them', async () => {
  const page = await openViewer('wirering');
  await press(page, freeze.keys);
  const before = await settled(page);
  const left = await page.evaluate(() => {
    const shortcuts = [
      { key: 'r', code: 'KeyR', ctrlKey: true },
      { key: '+', code: 'Equal', ctrlKey: true, shiftKey: true },
      { key: 'c', code: 'KeyC', metaKey: true },
      { key: 'F5', code: 'F5' },
      { key: 'F11', code: 'F11' },
      { key: 'F12', code: 'F12' },
      { key: 'Shift', code: 'ShiftLeft', shiftKey: true },
      { key: 'Dead', code: 'BracketLeft' },
    ];
    return shortcuts.map((init) => {
      const e = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
      window.dispatchEvent(e);
      return [init.key, e.defaultPrevented];
    });
  });
  assert.deepEqual(left.filter(([, prevented]) => prevented), []);
  const later = await settled(page);
  assert.ok(later.shown > before.shown);
  assert.ok(later.rgb.equals(before.rgb), 'the picture changed after keys the browser keeps');
  await page.close();
});

describe('a missing driver file shows both error texts on the page', () => {
  for (const [name, status] of [['wirering', 1], ['wirering-b', 1], ['solidring', 1]]) {
    test(name, async () => {
      const empty = mkdtempSync(join(tmpdir(), 'ring-nodrv-'));
      const env = { ...process.env };
      delete env.BGIPATH;
      const native = await nativeRun(name, [32], { cwd: empty, env });
      rmSync(empty, { recursive: true, force: true });
      assert.equal(native.status, status);
      assert.match(native.text, /^Graphics error: .*\nPress any key to halt:$/);

      const page = await openViewer(name, '/without-RINGGFX.DRV');
      await page.waitForFunction(() => window.ringPage.stats()?.waiting);
      assert.equal(await page.textContent('#console'), native.text);
      assert.equal(await page.locator('#console').isVisible(), true);
      assert.equal(await page.locator('#view').isVisible(), false);
      await press(page, [' ']);
      await page.waitForFunction(() => document.body.dataset.state === 'ended');
      assert.equal(await page.getAttribute('body', 'data-status'), String(status));
      assert.match(await page.textContent('#ended-text'), new RegExp(`${name} has ended with exit status ${status}`));
      await page.close();
    });
  }
});

test('q ends a viewer, the page says so, and it starts again', async () => {
  const page = await openViewer('solidring');
  await settled(page); // the help page
  await press(page, ['Escape', 'q']);
  await page.waitForFunction(() => document.body.dataset.state === 'ended');
  assert.equal(await page.getAttribute('body', 'data-status'), '0');
  assert.equal(await page.textContent('#ended-text'), 'solidring has ended.');
  assert.equal(await page.locator('#restart').isVisible(), true);
  await page.screenshot({ path: join(b.artifacts, 'solidring-ended.png') });
  // Keys after the end are the browser's again.
  await press(page, ['x']);
  assert.deepEqual((await page.evaluate(() => window.seenKeys())).at(-1), ['x', false]);

  await page.click('#restart');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  const again = await settled(page);
  assert.ok(again.waiting, 'solidring waits on its help page again');
  const native = await nativeRun('solidring', []);
  assertSamePicture(again.rgb, native.rgb, 'solidring-restarted');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the key list is one click away, and another viewer replaces the running one', async () => {
  const page = await openViewer('wirering');
  await settled(page);
  assert.equal(await page.locator('#keys').isVisible(), false);
  await page.click('#keys-button');
  assert.equal(await page.locator('#keys').isVisible(), true);
  assert.match(await page.textContent('#keys'), /Zoom out, in/);
  await page.screenshot({ path: join(b.artifacts, 'wirering-keys.png') });
  await page.click('#picker a[data-viewer="solidring"]');
  await page.waitForFunction(() => window.ringPage.viewer() === 'solidring' && window.ringPage.stats()?.waiting);
  assert.match(await page.textContent('#keys'), /Axis on, off/);
  assert.equal(await page.getAttribute('body', 'data-state'), 'running');

  // Picked in quick succession, even while loading: the last one runs, and
  // after it has ended no other takes the keys.
  await page.evaluate(async () => {
    for (const name of ['wirering-b', 'solidring', 'wirering']) {
      location.hash = name;
      await new Promise((r) => setTimeout(r, 5));
    }
  });
  await page.waitForFunction(() => window.ringPage.viewer() === 'wirering' && (window.ringPage.stats()?.shown ?? 0) > 2);
  await press(page, ['q']);
  await page.waitForFunction(() => document.body.dataset.state === 'ended');
  assert.equal(await page.textContent('#ended-text'), 'wirering has ended.');
  await press(page, ['i']);
  assert.deepEqual((await page.evaluate(() => window.seenKeys())).at(-1), ['i', false]);
  assert.deepEqual(page.errors, []);
  await page.close();
});
