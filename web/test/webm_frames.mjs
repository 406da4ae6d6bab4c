// The video frames of a WebM as MediaRecorder writes it (Segment and
// Clusters of unknown size): each block's time in milliseconds, and the
// track's pixel size.
const SEGMENT = 0x18538067;
const CLUSTER = 0x1f43b675;
const TRACKS = 0x1654ae6b;
const TRACK_ENTRY = 0xae;
const VIDEO = 0xe0;
const PIXEL_WIDTH = 0xb0;
const PIXEL_HEIGHT = 0xba;
const TIMECODE = 0xe7;
const SIMPLE_BLOCK = 0xa3;
const BLOCK_GROUP = 0xa0;
const BLOCK = 0xa1;
const INFO = 0x1549a966;
const TIMECODE_SCALE = 0x2ad7b1;

export function webmFrames(b) {
  const vint = (i, keepMarker = false) => {
    let len = 1;
    while (len <= 8 && !(b[i] & (0x80 >> (len - 1)))) ++len;
    if (len > 8) throw new Error(`bad number at ${i}`);
    let v = keepMarker ? b[i] : b[i] & (0xff >> len);
    let all = (b[i] & (0xff >> len)) === 0xff >> len;
    for (let k = 1; k < len; ++k) {
      v = v * 256 + b[i + k];
      all = all && b[i + k] === 0xff;
    }
    return { v, len, all };
  };
  const uint = (i, n) => {
    let v = 0;
    for (let k = 0; k < n; ++k) v = v * 256 + b[i + k];
    return v;
  };
  const head = (i) => {
    const id = vint(i, true);
    const size = vint(i + id.len);
    return { id: id.v, size: size.all ? Infinity : size.v, data: i + id.len + size.len };
  };
  let scale = 1e6; // nanoseconds a tick
  let width = 0;
  let height = 0;
  const times = [];
  let cluster = 0;
  const block = (at) => {
    const track = vint(at);
    const rel = (b[at + track.len] << 24) >> 16 | b[at + track.len + 1]; // signed 16 bits
    times.push(((cluster + rel) * scale) / 1e6);
  };
  // Walks the elements from i to end; unknown sizes run to the next element
  // that is not their child, which here is only ever a Cluster.
  const walk = (i, end) => {
    while (i < end && i < b.length) {
      const e = head(i);
      const stop = e.size === Infinity ? b.length : e.data + e.size;
      if (e.id === SEGMENT) return walk(e.data, stop);
      if (e.id === CLUSTER && e.size === Infinity) {
        i = e.data;
        while (i < b.length) {
          const c = head(i);
          if (c.id === CLUSTER) break;
          child(c);
          i = c.data + c.size;
        }
        continue;
      }
      if (e.id === CLUSTER || e.id === TRACKS || e.id === TRACK_ENTRY || e.id === VIDEO || e.id === INFO ||
          e.id === BLOCK_GROUP) walk(e.data, stop);
      else child(e);
      i = stop;
    }
  };
  const child = (e) => {
    if (e.id === TIMECODE) cluster = uint(e.data, e.size);
    else if (e.id === TIMECODE_SCALE) scale = uint(e.data, e.size);
    else if (e.id === PIXEL_WIDTH) width = uint(e.data, e.size);
    else if (e.id === PIXEL_HEIGHT) height = uint(e.data, e.size);
    else if (e.id === SIMPLE_BLOCK || e.id === BLOCK) block(e.data);
    else if (e.id === BLOCK_GROUP) walk(e.data, e.data + e.size);
  };
  walk(0, b.length);
  return { width, height, times };
}
