// Kept for offline use once the page has loaded. A new version installs in
// the background on a visit and takes over; the page then reloads into it
// at once unless the person has begun to use this one, who is told instead.
import { say } from './status.js';

if ('serviceWorker' in navigator) {
  const had = navigator.serviceWorker.controller;
  let used = false;
  for (const type of ['keydown', 'pointerdown']) addEventListener(type, () => (used = true), { capture: true, once: true });
  addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn(`The page cannot be kept offline: ${e.message}`));
  });
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!had) return; // the first visit: this page is the version now kept
    if (!used) location.reload();
    else say('A new version of the page is ready: reload the page to use it.');
  });
}
