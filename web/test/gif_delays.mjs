// The delays of a GIF's frames, in hundredths, read from its blocks.
export function gifDelays(bytes) {
  if (bytes.subarray(0, 6).toString('latin1') !== 'GIF89a') throw new Error('not a GIF89a file');
  const tableSize = (flags) => (flags & 0x80 ? 3 * (2 << (flags & 7)) : 0);
  const skipSubBlocks = (i) => {
    while (bytes[i] !== 0) i += bytes[i] + 1;
    return i + 1;
  };
  let i = 13 + tableSize(bytes[10]);
  const delays = [];
  for (;;) {
    const type = bytes[i];
    if (type === 0x3b) return delays;
    if (type === 0x21) {
      if (bytes[i + 1] === 0xf9) delays.push(bytes[i + 4] | (bytes[i + 5] << 8));
      i = skipSubBlocks(i + 2);
    } else if (type === 0x2c) {
      i = skipSubBlocks(i + 10 + tableSize(bytes[i + 9]) + 1);
    } else {
      throw new Error(`unexpected block 0x${type.toString(16)} at ${i}`);
    }
  }
}
