// Recordings in the headless browser (browser.mjs): each viewer recorded headless with a key
// script (ring-record), the file decoded with ImageDecoder: as many frames as
// the recorder wrote, each lasting the delay the file gives it, none shorter
// than 0.02 s, adding up to the time recorded.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { needs, startBrowser } from './browser.mjs';
import { gifDelays } from './gif_delays.mjs';

const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const record = resolve(root, process.env.RING_RECORD || 'build-web/native/tools/ring-record');
const frameDump = resolve(root, process.env.RING_FRAME_DUMP || 'build-web/native/bin/ring-frame-dump');
const driverDir = resolve(root, process.env.RING_DRIVER_DIR || 'build-web/native/bin');

let dir;
let browser;
let base;
let context;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'ring-recordings-'));
  browser = await startBrowser(dir);
  ({ base, context } = browser);
});

after(async () => {
  if (browser) await browser.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

// Frame count and each frame's duration (microseconds) as the browser decodes
// them, and the RGB pixels of the last frame as the browser draws it.
async function browserFrames(name) {
  const page = await context.newPage();
  await page.goto(`${base}/`);
  const result = await page.evaluate(async (url) => {
    if (typeof ImageDecoder === 'undefined') return { error: 'no ImageDecoder' };
    const data = await (await fetch(url)).arrayBuffer();
    const decoder = new ImageDecoder({ data, type: 'image/gif' });
    await decoder.tracks.ready;
    await decoder.completed;
    const track = decoder.tracks.selectedTrack;
    const durations = [];
    let last = null;
    for (let i = 0; i < track.frameCount; ++i) {
      const { image } = await decoder.decode({ frameIndex: i });
      durations.push(image.duration);
      if (i === track.frameCount - 1) {
        const canvas = new OffscreenCanvas(image.displayWidth, image.displayHeight);
        const ctx = canvas.getContext('2d');
        ctx.drawImage(image, 0, 0);
        const rgba = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
        last = [];
        for (let p = 0; p < rgba.length; p += 4) last.push(rgba[p], rgba[p + 1], rgba[p + 2]);
      }
      image.close();
    }
    return { frameCount: track.frameCount, loopsForever: track.repetitionCount === Infinity, durations, last };
  }, `${base}/${name}`);
  await page.close();
  return { ...result, last: result.last && Buffer.from(result.last) };
}

// A help page held, new colours, a prompt held: each viewer for 3 s.
const scripts = [
  ['solidring', ['wait:70', 'keys: ', 'wait:30', 'keys:a', 'wait:50', 'line:7']],
  ['wirering', ['keys:h', 'wait:70', 'keys:x', 'keys:+', 'wait:20', 'keys: ', 'wait:35', 'line:3']],
  ['wirering-b', ['keys:h', 'wait:60', 'keys:x', 'keys:a', 'wait:40', 'line:9']],
];

for (const [viewer, steps] of scripts) {
  test(`${viewer}: the browser plays the recording's frames for as long as they were shown`, needs('imagedecoder'), async () => {
    const name = `${viewer}.gif`;
    const { stdout } = await run(record, [viewer, '3', join(dir, name), ...steps],
      { env: { ...process.env, BGIPATH: driverDir } });
    const [, frames, centis] = /^frames (\d+) centiseconds (\d+) bytes \d+$/m.exec(stdout).map(Number);
    const delays = gifDelays(readFileSync(join(dir, name)));
    assert.equal(delays.length, frames);
    assert.equal(delays.reduce((a, b) => a + b, 0), centis);
    assert.ok(Math.abs(centis - 300) <= 2, `${centis} hundredths for 3 s`);
    // The help page is one long frame, not many short ones.
    assert.ok(Math.max(...delays) >= 85, `longest frame ${Math.max(...delays)} hundredths`);

    const decoded = await browserFrames(name);
    assert.equal(decoded.error, undefined);
    assert.equal(decoded.frameCount, frames);
    assert.equal(decoded.loopsForever, true);
    assert.deepEqual(decoded.durations, delays.map((d) => d * 10000));
    assert.ok(Math.min(...decoded.durations) >= 20000, 'a frame a browser would play at another speed');
  });
}

// Without held keys a run's clock is its pages: SECONDS of N pages end the
// recording where the frame dump's run of the same keys ends, so the browser's
// last frame, drawn from many changed rectangles, must be that page exactly.
const lastPage = [
  ['solidring', 70, ['32'], ['keys: ']],
  ['wirering', 70, ['43'], ['keys:+']],
  ['wirering-b', 60, [], []],
];

for (const [viewer, hz, dumpSteps, recordSteps] of lastPage) {
  test(`${viewer}: the browser's last frame is the viewer's last page`, needs('imagedecoder'), async () => {
    const dump = join(dir, `${viewer}.rgb`);
    const { stdout: shownText } = await run(frameDump, [viewer, dump, ...dumpSteps, 'w120'],
      { env: { ...process.env, BGIPATH: driverDir } });
    const shown = Number(/^shown (\d+)$/m.exec(shownText)[1]);
    const name = `${viewer}-last.gif`;
    await run(record, [viewer, String(shown / hz), join(dir, name), ...recordSteps],
      { env: { ...process.env, BGIPATH: driverDir } });
    const decoded = await browserFrames(name);
    assert.ok(decoded.frameCount > 20, `${decoded.frameCount} frames`);
    const want = readFileSync(dump);
    assert.equal(decoded.last.length, want.length);
    assert.ok(decoded.last.equals(want), 'the last frame differs from the last page');
  });
}
