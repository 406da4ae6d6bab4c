// The picture on the page: the window's scaler at the view's device pixels
// (picture.js), drawn once an animation frame, or at every page while a
// video records so that it gets each one; and the picture's focus.
import { createPicture } from './picture.js';
import { ring, runningText, runningViewer, say, takeFocus, touch } from './running.js';
import { overlaid } from './screen_text.js';

const view = document.getElementById('view');
export const picture = createPicture(view);

let presentQueued = false;
export function present() {
  if (presentQueued) window.ringPage.firstFrame ??= performance.now(); // a shown page drawn
  presentQueued = false;
  picture.draw(ring());
}
function queuePresent() {
  if (presentQueued) return;
  presentQueued = true;
  requestAnimationFrame(present);
}

// take(at), while a video records: each page shown goes to it at once.
let take = null;
export function takePages(f) {
  take = f;
}
export function pageShown(at) {
  if (take) take(at);
  else queuePresent();
}
// The page just shown drawn now; false when there is none.
export function drawNow() {
  presentQueued = false;
  return picture.draw(ring());
}

// The view's pixels are the screen's own, whatever the zoom; a recording
// keeps its first frame's size, and the view takes the new one after it.
let held = false;
let heldSize = null;
export function holdSize(on) {
  held = on;
  if (!on && heldSize) fitView(...heldSize);
}
function fitView(w, h) {
  if (held) {
    heldSize = [w, h];
    return;
  }
  heldSize = null;
  if (w !== view.width || h !== view.height) {
    view.width = w;
    view.height = h;
    present();
  }
}
new ResizeObserver((entries) => {
  const e = entries[0];
  let w = Math.round(e.contentRect.width * devicePixelRatio);
  let h = Math.round(e.contentRect.height * devicePixelRatio);
  // The browser's own count where it has one that agrees (Chromium's
  // emulation of a device's pixel ratio gives CSS pixels there).
  const box = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
  if (box && Math.abs(box.inlineSize - w) <= 1 && Math.abs(box.blockSize - h) <= 1) {
    w = box.inlineSize;
    h = box.blockSize;
  }
  fitView(w, h);
}).observe(view);

view.addEventListener('pointerdown', () => takeFocus(view));
view.addEventListener('focus', () => {
  if (ring() && !document.body.dataset.paused && !overlaid()) say(runningText());
});
view.addEventListener('blur', (e) => {
  // To another element of the page, not to another window.
  if (ring() && e.relatedTarget && !touch)
    say(`The keys go to the page's controls now; ${runningViewer().name} has them again on a click on the picture, or with Tab.`);
});
