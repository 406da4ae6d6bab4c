// solidring's part of the page: the key list that the Keys panel shows, the
// on-screen pad, and the line on the start page.
import { ask, askKeys, common, helpKeys, moveRows, numberRows } from '../page_rows.js';

const solidPad = [
  ...moveRows,
  [...helpKeys, ['-', '-', 'Minus', 'Zoom out'], ['+', '+', 'Equal', 'Zoom in', 1]],
  [['Axis', 'x', 'KeyX', 'Axis on, off'], ...askKeys],
  ...numberRows,
];

export const viewers = {
  solidring: {
    title: 'solidring',
    shows: 'a shaded solid toroid turning about an axis, with an info panel',
    intro: 'the toroid as 144 filled faces painted in depth order.',
    pad: solidPad,
    keys: [
      ['(start)', 'The help page comes first: any key starts the toroid'],
      ...common,
      ['- +', 'Zoom out, in (also a pinch, or Ctrl+wheel)'],
      ['x', 'Axis on, off'],
      ['i', 'Info panel on, off'],
      ['r', 'Reset the toroid to its start'],
      ...ask,
    ],
  },
};
