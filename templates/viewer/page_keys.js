// @NAME@'s part of the page: the key list that the Keys panel shows, the
// on-screen pad, and the line on the start page.
import { ask, askKeys, common, helpKeys, moveRows, numberRows } from '../page_rows.js';

export const viewers = {
  '@NAME@': {
    title: '@NAME@',
    shows: 'a wire toroid of 8 x 8 segments turning about an axis, with an info panel',
    intro: 'a wire toroid (8 &times; 8) with its axis.',
    keys: [
      ...common,
      ['z Z', 'Zoom out, in (also a pinch, or Ctrl+wheel)'],
      ['i', 'Info panel on, off'],
      ['r', 'Reset the toroid to its start'],
      ...ask,
    ],
    pad: [
      ...moveRows,
      [...helpKeys, ['z', 'z', 'KeyZ', 'Zoom out'], ['Z', 'Z', 'KeyZ', 'Zoom in', 1]],
      askKeys,
      ...numberRows,
    ],
  },
};
