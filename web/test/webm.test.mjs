// The recording's length put into its WebM, on files laid out as
// MediaRecorder writes them and on ones that are not.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { webmWithDuration } from '../webm.js';

// An element: ID bytes, a one-byte size (or the 8-byte unknown size), data.
const el = (id, data, unknown = false) =>
  Uint8Array.from([...id, ...(unknown ? [0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff] : [0x80 | data.length]), ...data]);
const cat = (...parts) => Uint8Array.from(parts.flatMap((p) => [...p]));

const EBML = [0x1a, 0x45, 0xdf, 0xa3];
const SEGMENT = [0x18, 0x53, 0x80, 0x67];
const INFO = [0x15, 0x49, 0xa9, 0x66];
const TIMECODE_SCALE = [0x2a, 0xd7, 0xb1];
const DURATION = [0x44, 0x89];
const CLUSTER = [0x1f, 0x43, 0xb6, 0x75];

const header = el(EBML, el([0x42, 0x82], [...'webm'].map((c) => c.charCodeAt(0))));
const info = (...extra) => el(INFO, cat(el(TIMECODE_SCALE, [0x0f, 0x42, 0x40]), ...extra));
const cluster = el(CLUSTER, [0xe7, 0x81, 0x00]);
const file = (...body) => cat(header, el(SEGMENT, [], true).subarray(0, 12), ...body);

test('the Duration goes into the Info, and the rest of the file stays as it was', () => {
  const before = file(info(), cluster);
  const after = webmWithDuration(before, 2345.5);
  assert.ok(after);
  // Info now: ID, an 8-byte size, its old children, then the Duration.
  const at = header.length + 12;
  assert.deepEqual([...after.subarray(at, at + 4)], INFO);
  assert.equal(after[at + 4], 0x01);
  let size = 0;
  for (let k = 5; k < 12; ++k) size = size * 256 + after[at + k];
  const oldInfo = info();
  assert.equal(size, oldInfo.length - 5 + 11);
  const children = after.subarray(at + 12, at + 12 + size);
  assert.deepEqual([...children.subarray(0, oldInfo.length - 5)], [...oldInfo.subarray(5)]);
  const dur = children.subarray(oldInfo.length - 5);
  assert.deepEqual([...dur.subarray(0, 3)], [...DURATION, 0x88]);
  assert.equal(new DataView(dur.buffer, dur.byteOffset + 3, 8).getFloat64(0), 2345.5);
  assert.deepEqual([...after.subarray(at + 12 + size)], [...cluster]);
});

test('files not laid out as expected are left alone', () => {
  const cases = {
    'not EBML': cat(el([0x1a, 0x45, 0xdf, 0xa4], []), el(SEGMENT, [], true).subarray(0, 12), info()),
    'a Segment of known size': cat(header, el(SEGMENT, info())),
    'a Duration already there': file(info(el(DURATION, [0, 0, 0, 0]))),
    'no Info before the data ends': file(cluster),
    'cut short': file(info()).subarray(0, header.length + 14),
    'an Info longer than the file': file(info()).subarray(0, header.length + 12 + info().length - 1),
    empty: new Uint8Array(0),
  };
  for (const [what, bytes] of Object.entries(cases)) assert.equal(webmWithDuration(bytes, 1000), null, what);
});
