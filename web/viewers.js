// The viewers the page offers: for each its key list, as the Keys panel
// shows it, its on-screen pad, and its line on the start page. The build
// fills the page's links and the web app's shortcuts from this list too
// (fill_viewers.mjs), so a new viewer is added here alone.

const common = [
  ['1, 2, e', 'The cursor and page keys move axis point 1, axis point 2, or the eye'],
  ['Cursor keys', 'Move it in X and Y'],
  ['Page Up, Page Down', 'Move it in Z'],
  ['< >', 'Projection plane nearer, farther'],
  ['Drag on the picture', 'The cursor keys: a step for every twentieth of its width, screen up being Up'],
  ['Wheel on the picture', 'Page Up away from you, Page Down toward you'],
];
const ask = [
  ['a', 'Type a new angle of rotation, then Enter'],
  ['Space', 'Type a new step for the moves, then Enter'],
  ['h', 'The viewer\'s own help page; any key closes it'],
  ['q', 'Quit'],
];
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
// The on-screen pads, row by row on a grid of 8 columns: [label, key, code,
// what it does (its accessible name, after the label), modifier bits (1 Shift) where a keyboard needs them, columns
// it spans]. key and code are KeyboardEvent's, so that a pad key takes the
// keyboard's way into the program.
const moveRows = [
  [['P1', '1', 'Digit1', 'The cursor and page keys move axis point 1'],
    ['P2', '2', 'Digit2', 'They move axis point 2'],
    ['Eye', 'e', 'KeyE', 'They move the eye'],
    ['PgUp', 'PageUp', 'PageUp', 'Move it in Z, nearer'],
    ['\u2191', 'ArrowUp', 'ArrowUp', 'Move it up'],
    ['PgDn', 'PageDown', 'PageDown', 'Move it in Z, farther'],
    ['<', '<', 'Comma', 'Projection plane nearer', 1],
    ['>', '>', 'Period', 'Projection plane farther', 1]],
];
const helpKeys = [
  ['Help', 'h', 'KeyH', 'The viewer\'s help page'],
  ['Reset', 'r', 'KeyR', 'The toroid back to its start'],
  ['Panel', 'i', 'KeyI', 'Info panel on, off'],
  ['\u2190', 'ArrowLeft', 'ArrowLeft', 'Move it left'],
  ['\u2193', 'ArrowDown', 'ArrowDown', 'Move it down'],
  ['\u2192', 'ArrowRight', 'ArrowRight', 'Move it right'],
];
const askKeys = [
  ['Angle', 'a', 'KeyA', 'Type a new angle, then Enter'],
  ['Step', ' ', 'Space', 'Type a new step, then Enter'],
  ['Quit', 'q', 'KeyQ', 'End the viewer'],
  ['Pause', 'Pause', 'Pause', 'Hold the viewer until another key'],
];
const numberRows = [
  [...'12345678'].map((d) => [d, d, `Digit${d}`, `${d}`]),
  [['9', '9', 'Digit9', '9'], ['0', '0', 'Digit0', '0'], ['.', '.', 'Period', 'Decimal point'],
    ['-', '-', 'Minus', 'Minus'], ['\u232b', 'Backspace', 'Backspace', 'Backspace', 0, 2],
    ['Enter', 'Enter', 'Enter', 'Enter', 0, 2]],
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
const solidPad = [
  ...moveRows,
  [...helpKeys, ['-', '-', 'Minus', 'Zoom out'], ['+', '+', 'Equal', 'Zoom in', 1]],
  [['Axis', 'x', 'KeyX', 'Axis on, off'], ...askKeys],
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

// Whether name is one of the viewers (and not a name every object has).
export const isViewer = (name) => typeof name === 'string' && Object.hasOwn(viewers, name);
