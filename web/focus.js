// Where the keys go: to the program while the picture (or, in text mode, the
// console) has the focus, or nothing has; Tab and Shift+Tab are the page's,
// so that the controls can be reached as on any page.
import { inGraphics, ring } from './running.js';

const view = document.getElementById('view');
const con = document.getElementById('console');

// A touch screen without a fine pointer: the pad is the keyboard there, and
// the page names its buttons rather than keys.
export const touch = matchMedia('(pointer: coarse)').matches ||
  (navigator.maxTouchPoints > 0 && !matchMedia('(pointer: fine)').matches);

let byPointer = false; // the last input was a click or a tap, not a key
addEventListener('pointerdown', () => (byPointer = true), true);
addEventListener('keydown', () => (byPointer = false), true);

// Whether the program has the focus: nothing else on the page has it.
export function programHasFocus() {
  const a = document.activeElement;
  return !a || a === document.body || a === view || a === con;
}

// The program's key filter: whether a key is the viewer's.
export function keysForViewer(e) {
  if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) return false;
  return programHasFocus();
}

export function takeFocus(el) {
  // Styles brought up to date first: the picture is focusable only once it
  // is shown, and Firefox's focus() does not always look at a new style.
  void getComputedStyle(el).visibility;
  el.focus({ preventScroll: true });
}

// After a click on a control the picture has the keys again; a control
// used from the keyboard keeps the focus.
export function backToView() {
  if (!byPointer || !ring()) return;
  takeFocus(inGraphics() ? view : con);
}
