// wirering's and wirering-b's part of the page: the key list that the Keys
// panel shows, the on-screen pad, and the line on the start page.
import { ask, askKeys, common, helpKeys, moveRows, numberRows } from '../page_rows.js';

const wireKeys = [
  ...common,
  ['z Z', 'Zoom out, in (also a pinch, or Ctrl+wheel)'],
  ['+', '3D red/green stereo pair, or normal projection'],
  ['d D', 'Eye distance of the stereo pair smaller, larger'],
  ['#', 'Coordinate crosses on, off'],
  ['i', 'Info panel on, off'],
  ['r', 'Reset the toroid to its start'],
  ...ask,
];
const wirePad = [
  ...moveRows,
  [...helpKeys, ['z', 'z', 'KeyZ', 'Zoom out'], ['Z', 'Z', 'KeyZ', 'Zoom in', 1]],
  [['3D', '+', 'Equal', '3D red/green stereo pair, or normal projection', 1],
    ['d', 'd', 'KeyD', 'Eye distance of the stereo pair smaller'],
    ['D', 'D', 'KeyD', 'Eye distance of the stereo pair larger', 1],
    ['#', '#', 'Digit3', 'Coordinate crosses on, off', 1], ...askKeys],
  ...numberRows,
];

export const viewers = {
  wirering: {
    title: 'wirering', keys: wireKeys, pad: wirePad,
    shows: 'a wire toroid turning about an axis, with the coordinate crosses and an info panel',
    intro: 'a wire toroid (6 &times; 6) with its axis and the coordinate crosses, in perspective or as a red/green stereo pair.',
  },
  'wirering-b': {
    title: 'wirering-b', keys: wireKeys, pad: wirePad,
    shows: 'a finer wire toroid turning about an axis, on the EGA display, with an info panel',
    intro: 'the same viewer on the EGA driver with a 12 &times; 12 toroid.',
  },
};
