// The page on view as a PNG with the same bytes as the window's screenshot:
// 8-bit indexed with the 16 colours, a pixel aspect of 48:35 for the 4:3
// look, and the data compressed as libpng does it with its defaults (zlib
// level 6, default strategy as no row is filtered, IDAT chunks of 8192 bytes).
// pako's deflate is zlib's, so it gives zlib's bytes.

const W = 640;
const H = 350;
const IDAT_SIZE = 8192; // libpng's compression buffer, written out as it fills

const crcTable = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

function be32(...values) {
  const out = new Uint8Array(values.length * 4);
  const view = new DataView(out.buffer);
  values.forEach((v, i) => view.setUint32(i * 4, v));
  return out;
}

// indices: 640 x 350 colour numbers, palette: 16 [r, g, b]. Returns the file's bytes.
export function encodePng(indices, palette, deflate = globalThis.pako.deflate) {
  const rows = new Uint8Array((W + 1) * H); // each row: filter type 0, then its indices
  for (let y = 0; y < H; ++y) rows.set(indices.subarray(y * W, (y + 1) * W), y * (W + 1) + 1);
  const z = deflate(rows, { level: 6, windowBits: 15, memLevel: 8, strategy: 0 });

  const ihdr = new Uint8Array(13);
  ihdr.set(be32(W, H));
  ihdr.set([8, 3, 0, 0, 0], 8); // bit depth 8, palette, deflate, no filter set, not interlaced
  const parts = [
    Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a),
    chunk('IHDR', ihdr),
    chunk('PLTE', Uint8Array.from(palette.flat())),
    chunk('pHYs', Uint8Array.of(...be32(48, 35), 0)), // aspect only, no unit
  ];
  for (let at = 0; at < z.length; at += IDAT_SIZE) parts.push(chunk('IDAT', z.subarray(at, at + IDAT_SIZE)));
  parts.push(chunk('IEND', new Uint8Array(0)));

  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}
