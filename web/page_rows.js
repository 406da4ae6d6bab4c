// The rows that the viewers' key lists and pads share; each viewer's folder
// has its own part (FOLDER/page_keys.js), which the build gathers into
// viewers.js.

export const common = [
  ['1, 2, e', 'The cursor and page keys move axis point 1, axis point 2, or the eye'],
  ['Cursor keys', 'Move it in X and Y'],
  ['Page Up, Page Down', 'Move it in Z'],
  ['< >', 'Projection plane nearer, farther'],
  ['Drag on the picture', 'The cursor keys: a step for every twentieth of its width, screen up being Up'],
  ['Wheel on the picture', 'Page Up away from you, Page Down toward you'],
];
export const ask = [
  ['a', 'Type a new angle of rotation, then Enter'],
  ['Space', 'Type a new step for the moves, then Enter'],
  ['h', 'The viewer\'s own help page; any key closes it'],
  ['q', 'Quit'],
];
// The on-screen pads, row by row on a grid of 8 columns: [label, key, code,
// what it does (its accessible name, after the label), modifier bits (1 Shift) where a keyboard needs them, columns
// it spans]. key and code are KeyboardEvent's, so that a pad key takes the
// keyboard's way into the program.
export const moveRows = [
  [['P1', '1', 'Digit1', 'The cursor and page keys move axis point 1'],
    ['P2', '2', 'Digit2', 'They move axis point 2'],
    ['Eye', 'e', 'KeyE', 'They move the eye'],
    ['PgUp', 'PageUp', 'PageUp', 'Move it in Z, nearer'],
    ['\u2191', 'ArrowUp', 'ArrowUp', 'Move it up'],
    ['PgDn', 'PageDown', 'PageDown', 'Move it in Z, farther'],
    ['<', '<', 'Comma', 'Projection plane nearer', 1],
    ['>', '>', 'Period', 'Projection plane farther', 1]],
];
export const helpKeys = [
  ['Help', 'h', 'KeyH', 'The viewer\'s help page'],
  ['Reset', 'r', 'KeyR', 'The toroid back to its start'],
  ['Panel', 'i', 'KeyI', 'Info panel on, off'],
  ['\u2190', 'ArrowLeft', 'ArrowLeft', 'Move it left'],
  ['\u2193', 'ArrowDown', 'ArrowDown', 'Move it down'],
  ['\u2192', 'ArrowRight', 'ArrowRight', 'Move it right'],
];
export const askKeys = [
  ['Angle', 'a', 'KeyA', 'Type a new angle, then Enter'],
  ['Step', ' ', 'Space', 'Type a new step, then Enter'],
  ['Quit', 'q', 'KeyQ', 'End the viewer'],
  ['Pause', 'Pause', 'Pause', 'Hold the viewer until another key'],
];
export const numberRows = [
  [...'12345678'].map((d) => [d, d, `Digit${d}`, `${d}`]),
  [['9', '9', 'Digit9', '9'], ['0', '0', 'Digit0', '0'], ['.', '.', 'Period', 'Decimal point'],
    ['-', '-', 'Minus', 'Minus'], ['\u232b', 'Backspace', 'Backspace', 'Backspace', 0, 2],
    ['Enter', 'Enter', 'Enter', 'Enter', 0, 2]],
];
