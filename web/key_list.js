// The Keys panel and the pad beside the screen: the running viewer's key
// list and on-screen keys; on the start page those of the list's first
// viewer, under the names of every viewer that has the same keys.
import { layoutSoon, toggleAside } from './layout.js';
import { buildPad, padSendsTo } from './pad.js';
import { backToView, ring, touch } from './running.js';
import { isViewer, viewers } from './viewers.js';

const $ = (id) => document.getElementById(id);

function keysTitle(name) {
  if (isViewer(name)) return viewers[name].title;
  const first = viewers[Object.keys(viewers)[0]];
  const same = (v) => JSON.stringify(v.keys) === JSON.stringify(first.keys);
  const titles = Object.values(viewers).filter(same).map((v) => v.title);
  return titles.length > 1 ? `${titles.slice(0, -1).join(', ')} and ${titles.at(-1)}` : titles[0];
}

// The key list and pad of viewer name, or with null of the start page.
export function showKeys(name) {
  const v = isViewer(name) ? viewers[name] : viewers[Object.keys(viewers)[0]];
  $('keys-title').textContent = keysTitle(name);
  const table = $('keys-table');
  table.replaceChildren();
  for (const [key, what] of v.keys) {
    const row = table.insertRow();
    row.insertCell().textContent = key;
    row.insertCell().textContent = what;
  }
  buildPad(v.pad);
  layoutSoon();
}

// The pad opens with a viewer on a touch screen; once opened or closed by
// its button it stays so from viewer to viewer.
let padWanted = touch;
// The pad for a viewer that starts, or for the start page (null), where it
// is closed on a touch screen.
export function padFor(name) {
  if (touch || name !== null) toggleAside('pad', name !== null && padWanted, true);
}

$('keys-button').addEventListener('click', () => {
  toggleAside('keys');
  backToView();
});
$('pad-button').addEventListener('click', () => {
  padWanted = $('pad').hidden;
  toggleAside('pad');
  backToView();
});

// The pad's keys go to the running viewer.
padSendsTo((key, code, mods) => {
  const r = ring();
  if (!r) return false;
  r.key(key, code, mods);
  return true;
});
