// The viewer that the page runs now, as every part of the page sees it: its
// name and its module's ring, where the keys go, and the status line that
// tells what it does. (One module, not three: each file is a request more
// before the first frame on a slow phone's network.)

let current = null; // { name, module, ended, done }

export const runningViewer = () => current;
export function setRunningViewer(v) {
  current = v;
}

// The running program's side of the page (module_pre.js), from the time it
// has loaded until it ends; else null.
export const ring = () => (current && current.module && !current.ended ? current.module.ring : null);
// Whether its picture, not its text mode, is on view.
export const inGraphics = () => document.body.dataset.mode === 'graphics' && ring() !== null;

// ---- Where the keys go: to the program while the picture (or, in text
// mode, the console) has the focus, or nothing has; Tab and Shift+Tab are
// the page's, so that the controls can be reached as on any page.

const view = document.getElementById('view');
const con = document.getElementById('console');

// A touch screen without a fine pointer (index.html's first script tells):
// the pad is the keyboard there, and the page names its buttons rather than keys.
export const touch = document.documentElement.dataset.touch === 'true';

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

// ---- The status line.

const status = document.getElementById('status');

// A text longer than the line's room scrolls in it, from the keyboard too:
// measured at the next frame, which lays the page out anyway, not in the
// task that said it.
let measureQueued = false;
function measureStatus() {
  measureQueued = false;
  if (status.scrollHeight > status.clientHeight + 1) status.tabIndex = 0;
  else status.removeAttribute('tabindex');
}

export function say(text) {
  status.textContent = text;
  if (measureQueued) return;
  measureQueued = true;
  requestAnimationFrame(measureStatus);
}

// The same text told again: emptied first, then said.
export function sayAgain(text) {
  status.textContent = '';
  setTimeout(() => say(text), 50);
}

// While a viewer runs: its keys, or its pad's buttons on a touch screen, and
// how to leave the picture while it has the keys.
export function runningText() {
  const name = current.name;
  if (touch) return `${name} is running: the pad's Help shows its keys, Quit ends it.`;
  const leave = document.activeElement === view ? ' Tab or Shift+Tab leaves the picture.' : '';
  return `${name} is running: h shows its keys, q ends it.${leave}`;
}
