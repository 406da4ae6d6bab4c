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
      const sizeBytes = new Uint8Array(8); // the Info's new size as an 8-byte vint
      let v = size;
      for (let k = 7; k >= 1; --k) {
        sizeBytes[k] = v % 256;
        v = Math.floor(v / 256);
      }
      sizeBytes[0] = 0x01;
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
