// The status line: what the page tells the person, and what it says while a
// viewer runs.
import { touch } from './focus.js';
import { runningViewer } from './running.js';

const status = document.getElementById('status');
const view = document.getElementById('view');

export function say(text) {
  status.textContent = text;
  // A text longer than the line's room scrolls in it, from the keyboard too.
  if (status.scrollHeight > status.clientHeight + 1) status.tabIndex = 0;
  else status.removeAttribute('tabindex');
}

// The same text told again: emptied first, then said.
export function sayAgain(text) {
  status.textContent = '';
  setTimeout(() => say(text), 50);
}

// While a viewer runs: its keys, or its pad's buttons on a touch screen, and
// how to leave the picture while it has the keys.
export function runningText() {
  const name = runningViewer().name;
  if (touch) return `${name} is running: the pad's Help shows its keys, Quit ends it.`;
  const leave = document.activeElement === view ? ' Tab or Shift+Tab leaves the picture.' : '';
  return `${name} is running: h shows its keys, q ends it.${leave}`;
}
