// The page's layout: the screen as large as the room allows, with the pad and
// the key list beside it when that leaves it larger (or nearly), else below
// it; and full screen.

const $ = (id) => document.getElementById(id);
const main = document.querySelector('main');
const side = $('side');

// ---- Full screen: the whole page goes full screen, showing the screen
// alone at 4:3, letterboxed, or with the pad when it is open (touch screens
// have no Alt+Enter: the pad has a key to leave, and so has a double tap on
// the screen). Where the browser has no full screen for a page (iPhones), the
// page covers the window instead.

const fullTarget = document.documentElement;
export const isFull = () => document.fullscreenElement === fullTarget || document.body.classList.contains('full');

export function layout() {
  const frame = $('frame');
  const cs = getComputedStyle(main);
  const W = main.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);
  const H = main.clientHeight - parseFloat(cs.paddingTop) - parseFloat(cs.paddingBottom);
  const gap = parseFloat(cs.columnGap) || 0;
  const full = isFull();
  // In full screen only the pad stays beside the screen.
  const open = !$('pad').hidden || (!full && !$('keys').hidden);
  let w = Math.min(W, (H * 4) / 3);
  if (open) {
    main.dataset.layout = 'beside';
    // Beside a screen that the width limits, the pad's keys narrow (phones
    // on their side); their height stays a finger's.
    main.dataset.keys = 'wide';
    let beside = Math.min(W - side.offsetWidth - gap, (H * 4) / 3);
    if (beside < (H * 4) / 3 && !$('pad').hidden) {
      main.dataset.keys = 'narrow';
      beside = Math.min(W - side.offsetWidth - gap, (H * 4) / 3);
    }
    main.dataset.layout = 'below';
    const padHeight = $('pad').hidden ? 0 : $('pad').offsetHeight + (full ? $('full-leave').offsetHeight + gap : 0);
    const below = Math.min(W, ((H - padHeight - gap) * 4) / 3);
    if (beside >= below * 0.8) {
      main.dataset.layout = 'beside';
      w = beside;
    } else {
      w = Math.max(below, Math.min(W, 160)); // a pad too tall for the room scrolls
    }
  } else {
    delete main.dataset.layout;
  }
  w = Math.floor(Math.max(w, 0));
  frame.style.setProperty('--w', `${w}px`);
  frame.style.setProperty('--h', `${Math.round((w * 3) / 4)}px`);
  document.body.dataset.laid = 'true';
}
new ResizeObserver(layout).observe(main);

// The layout after a change of the page's script (a key list, a pad, an
// aside opened), at the next frame, once for every change before it: laid
// out at once, the page would be laid out in the script's task as well as
// in the frame's, which makes a viewer's start one long task.
let laidSoon = false;
export function layoutSoon() {
  if (laidSoon) return;
  laidSoon = true;
  requestAnimationFrame(() => {
    laidSoon = false;
    layout();
  });
}

// A phone on its side has the height for the pad or the key list beside the
// screen, not for both: opening one there closes the other.
const short = matchMedia('(max-height: 500px) and (orientation: landscape)');
const asides = { pad: 'pad-button', keys: 'keys-button' };

function setAside(id, open) {
  $(id).hidden = !open;
  $(asides[id]).setAttribute('aria-expanded', String(open));
  document.body.classList.toggle(`${id}-open`, open);
}

// later: laid out with the next frame (at a viewer's start), not at once
// as a control's click wants, whose next Tab may go into the aside.
export function toggleAside(id, open = $(id).hidden, later = false) {
  setAside(id, open);
  if (open && short.matches) for (const other of Object.keys(asides)) if (other !== id) setAside(other, false);
  if (later) layoutSoon();
  else layout();
}

// say: where a refusal is told.
export async function toggleFull(say) {
  try {
    if (document.fullscreenElement) await document.exitFullscreen();
    else if (document.body.classList.contains('full')) document.body.classList.remove('full');
    else if (fullTarget.requestFullscreen) await fullTarget.requestFullscreen({ navigationUI: 'hide' });
    else document.body.classList.add('full');
  } catch (e) {
    say(`Full screen was refused: ${e.message}`);
  }
  fullChanged();
}

function fullChanged() {
  const full = isFull();
  $('full-button').textContent = full ? 'Leave full screen' : 'Full screen';
  document.body.dataset.full = String(full);
  layout();
}
document.addEventListener('fullscreenchange', fullChanged);

// The viewers' row scrolls where it is longer than the header's room
// (page.css): a link that takes the focus comes into it whole, where
// Chromium's own scroll can leave one half out.
$('picker').addEventListener('focusin', (e) => {
  if (e.target instanceof HTMLAnchorElement) e.target.scrollIntoView({ block: 'nearest', inline: 'nearest' });
});

// A scroll bar that takes the clicks meant for the row's links (WebKitGTK's,
// over their lower two thirds) is hidden: the row scrolls by Tab, the wheel
// or a swipe there. WebKit makes its scroll bar anew only for a new overflow.
const picker = $('picker');
new ResizeObserver(() => {
  const a = picker.firstElementChild;
  if (picker.classList.contains('overlaid') || !a || picker.scrollWidth <= picker.clientWidth) return;
  const r = a.getBoundingClientRect();
  if (document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) !== picker) return;
  picker.classList.add('overlaid');
  picker.style.overflowX = 'hidden';
  void picker.offsetWidth;
  picker.style.overflowX = '';
}).observe(picker);
