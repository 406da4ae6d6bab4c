// The on-screen pad: the running viewer's keys as buttons, each going the
// keyboard's way into the program; held, a key repeats as a keyboard does,
// after 500 ms, 30 times a second. From the keyboard the pad is one stop
// for Tab, the arrow keys, Home and End move in it, Enter and Space press.

const REPEAT_DELAY_MS = 500;
const REPEAT_EVERY_MS = 1000 / 30;
const pad = document.getElementById('pad');

// rows: a viewer's pad, row by row (viewers.js).
export function buildPad(rows) {
  pad.replaceChildren();
  for (const row of rows) {
    row.forEach(([label, key, code, what, mods = 0, span = 1], i) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'padkey';
      b.dataset.key = key;
      b.dataset.code = code;
      b.dataset.mods = String(mods);
      b.title = what;
      b.tabIndex = pad.childElementCount === 0 ? 0 : -1; // one stop for Tab: the arrows go on from it
      b.textContent = label;
      const hint = key === ' ' ? 'Space' : key;
      const shown = hint !== label && hint.length === 1 ? `${label} ${hint}` : label;
      if (shown !== label) {
        const small = document.createElement('small');
        small.textContent = hint;
        b.append(' ', small); // the space keeps "P1 1" apart in the text, not on screen
      }
      // The name starts with what the key shows, for voice control.
      b.setAttribute('aria-label', what === label ? label : `${shown}: ${what}`);
      b.style.gridColumn = `${i === 0 ? 1 : 'auto'} / span ${span}`;
      pad.append(b);
    });
  }
}

// send(key, code, mods) gives the key to the program; false when there is
// none to take it.
let send = () => false;
export function padSendsTo(f) {
  send = f;
}
const padSend = (b) => send(b.dataset.key, b.dataset.code, Number(b.dataset.mods));

let held = null; // { button, pointer, timer }
export function releasePad() {
  if (!held) return;
  clearTimeout(held.timer);
  clearInterval(held.timer);
  held.button.classList.remove('down');
  held = null;
}
pad.addEventListener('pointerdown', (e) => {
  const b = e.target.closest('.padkey');
  if (!b) return;
  e.preventDefault(); // no focus, no text selection, no mouse events after
  releasePad();
  b.setPointerCapture(e.pointerId);
  b.classList.add('down');
  padSend(b);
  held = { button: b, pointer: e.pointerId, timer: 0 };
  const h = held;
  h.timer = setTimeout(() => {
    if (held !== h) return;
    h.timer = setInterval(() => {
      if (held !== h || !padSend(b)) releasePad();
    }, REPEAT_EVERY_MS);
  }, REPEAT_DELAY_MS);
});
for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
  pad.addEventListener(type, (e) => {
    if (held && held.pointer === e.pointerId) releasePad();
  });
pad.addEventListener('contextmenu', (e) => e.preventDefault());

// Enter and Space on a focused key (a click without a pointer).
pad.addEventListener('click', (e) => {
  const b = e.target.closest('.padkey');
  if (b && e.detail === 0) padSend(b);
});
pad.addEventListener('keydown', (e) => {
  const keys = [...pad.querySelectorAll('.padkey')];
  const at = keys.indexOf(document.activeElement);
  if (at < 0 || e.altKey || e.ctrlKey || e.metaKey) return;
  const to = { ArrowLeft: at - 1, ArrowRight: at + 1, ArrowUp: at - 8, ArrowDown: at + 8, Home: 0, End: keys.length - 1 }[e.key];
  if (to === undefined) return;
  e.preventDefault();
  const next = keys[Math.max(0, Math.min(keys.length - 1, to))];
  keys[at].tabIndex = -1;
  next.tabIndex = 0;
  next.focus();
});
