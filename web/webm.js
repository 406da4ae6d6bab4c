// WebM files of the page's recordings: one written whole from encoded
// frames, and one from MediaRecorder with its length put in.

// A WebM from MediaRecorder with its length put in: MediaRecorder writes
// none, so players cannot seek in the file. The Segment's Info gets a
// Duration (EBML float, in milliseconds at the default timecode scale).

// The file with the Duration, or null when it is not laid out as expected
// (then the page keeps the file as it is).
export function webmWithDuration(b, ms) {
  // A variable-length number at i: its value, length, and whether all its
  // bits are set (an unknown size).
  const vint = (i) => {
    const first = b[i];
    let len = 1;
    while (len <= 8 && !(first & (0x80 >> (len - 1)))) ++len;
    if (len > 8 || i + len > b.length) return null;
    let v = first & (0xff >> len);
    let all = v === (0xff >> len);
    for (let k = 1; k < len; ++k) {
      v = v * 256 + b[i + k];
      all = all && b[i + k] === 0xff;
    }
    return { v, len, unknown: all };
  };
  // An element's header at i: its ID, the size of its data (unknown when
  // all bits are set) and the header's length; null when it is not one.
  const head = (i) => {
    const idFirst = b[i];
    let idLen = 1;
    while (idLen <= 4 && !(idFirst & (0x80 >> (idLen - 1)))) ++idLen;
    if (idLen > 4 || i + idLen > b.length) return null;
    let id = 0;
    for (let k = 0; k < idLen; ++k) id = id * 256 + b[i + k];
    const size = vint(i + idLen);
    return size && { id, size: size.v, unknown: size.unknown, len: idLen + size.len };
  };
  const ebml = head(0);
  if (!ebml || ebml.id !== 0x1a45dfa3) return null;
  let i = ebml.len + ebml.size;
  const seg = head(i);
  if (!seg || seg.id !== 0x18538067 || !seg.unknown) return null; // a known size would change too
  i += seg.len;
  const end = Math.min(b.length, i + 4096);
  while (i < end) {
    const el = head(i);
    if (!el || el.unknown) return null;
    if (el.id === 0x1549a966) {
      if (i + el.len + el.size > b.length) return null;
      // Info: look for a Duration already there.
      for (let j = i + el.len; j < i + el.len + el.size;) {
        const c = head(j);
        if (!c) return null;
        if (c.id === 0x4489) return null;
        j += c.len + c.size;
      }
      const dur = new Uint8Array(11);
      dur.set([0x44, 0x89, 0x88]);
      new DataView(dur.buffer).setFloat64(3, ms);
      const size = el.size + dur.length;
      if (size >= 2 ** 56 - 1) return null;
      const sizeBytes = size8(size); // the Info's new size as an 8-byte vint
      const idLen = 4; // Info's ID
      const out = new Uint8Array(b.length + dur.length + 8 - (el.len - idLen));
      let o = 0;
      out.set(b.subarray(0, i + idLen), o);
      o += i + idLen;
      out.set(sizeBytes, o);
      o += 8;
      out.set(b.subarray(i + el.len, i + el.len + el.size), o);
      o += el.size;
      out.set(dur, o);
      o += dur.length;
      out.set(b.subarray(i + el.len + el.size), o);
      return out;
    }
    i += el.len + el.size;
  }
  return null;
}

// ---- A WebM written whole: EBML elements with their sizes known, as the whole file is
// written at the end.

function id(n) {
  const out = [];
  for (let v = n; v > 0; v = Math.floor(v / 256)) out.unshift(v & 255);
  return out;
}

// A size as an 8-byte EBML number.
function size8(n) {
  const out = [0x01];
  for (let k = 6; k >= 0; --k) out.push(Math.floor(n / 2 ** (8 * k)) & 255);
  return out;
}

function uint(n) {
  const out = [];
  for (let v = n; v > 0 || out.length === 0; v = Math.floor(v / 256)) out.unshift(v & 255);
  return out;
}

function el(elementId, ...parts) {
  const body = concat(parts);
  return concat([Uint8Array.from([...id(elementId), ...size8(body.length)]), body]);
}

function concat(parts) {
  const arrays = parts.map((p) => (p instanceof Uint8Array ? p : Uint8Array.from(p)));
  const out = new Uint8Array(arrays.reduce((n, a) => n + a.length, 0));
  let o = 0;
  for (const a of arrays) {
    out.set(a, o);
    o += a.length;
  }
  return out;
}

const text = (s) => new TextEncoder().encode(s);
const float64 = (x) => {
  const b = new Uint8Array(8);
  new DataView(b.buffer).setFloat64(0, x);
  return b;
};

// The frames (time in ms from the start, key or not, data) as a WebM of
// one video track, a Cluster from each key frame (or when a block's time
// would not fit its 16 bits).
export function writeWebm(chunks, codecId, width, height, durationMs) {
  const header = el(0x1a45dfa3, el(0x4286, uint(1)), el(0x42f7, uint(1)), el(0x42f2, uint(4)), el(0x42f3, uint(8)),
    el(0x4282, text('webm')), el(0x4287, uint(4)), el(0x4285, uint(2)));
  const info = el(0x1549a966, el(0x2ad7b1, uint(1000000)), el(0x4489, float64(durationMs)),
    el(0x4d80, text('ring viewers')), el(0x5741, text('ring viewers')));
  const tracks = el(0x1654ae6b, el(0xae, el(0xd7, uint(1)), el(0x73c5, uint(1)), el(0x83, uint(1)),
    el(0x9c, uint(0)), el(0x86, text(codecId)), el(0xe0, el(0xb0, uint(width)), el(0xba, uint(height)))));
  const clusters = [];
  let blocks = [];
  let base = 0;
  const close = () => {
    if (blocks.length) clusters.push(el(0x1f43b675, el(0xe7, uint(base)), ...blocks));
    blocks = [];
  };
  for (const c of chunks) {
    const ms = Math.round(c.ms);
    if (c.key || ms - base > 32767 || blocks.length === 0) {
      close();
      base = ms;
    }
    const rel = ms - base;
    blocks.push(el(0xa3, [0x81, (rel >> 8) & 255, rel & 255, c.key ? 0x80 : 0x00], c.data));
  }
  close();
  return concat([header, el(0x18538067, info, tracks, ...clusters)]);
}
