// The viewer that the page runs now, as every part of the page sees it: its
// name, and its module's ring from the time it has loaded until it ends.

let current = null; // { name, module, ended, done }

export const runningViewer = () => current;
export function setRunningViewer(v) {
  current = v;
}

// The running program's side of the page (module_pre.js), or null.
export const ring = () => (current && current.module && !current.ended ? current.module.ring : null);
// Whether its picture, not its text mode, is on view.
export const inGraphics = () => document.body.dataset.mode === 'graphics' && ring() !== null;
