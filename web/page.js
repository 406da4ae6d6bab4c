// The page: picks a viewer from the address's #name, runs its module on the
// canvas, shows its key list and its on-screen keys, and says when it has
// ended; full screen, pictures and recordings as the window has them.
import { encodePng } from './png.js';
import { viewers } from './viewers.js';
import { createPicture } from './picture.js';
import { canRecord, startVideo } from './video.js';

const $ = (id) => document.getElementById(id);
const canvas = $('canvas'); // the program's 640 x 350 page, as it shows it
const view = $('view'); // what the page shows of it, scaled
const con = $('console');
let current = null; // { name, module, done }

function setState(state, extra = {}) {
  document.body.dataset.state = state;
  if ('status' in extra) document.body.dataset.status = String(extra.status);
  else delete document.body.dataset.status;
}

function say(text) {
  $('status').textContent = text;
}

const ring = () => (current && current.module ? current.module.ring : null);
const inGraphics = () => document.body.dataset.mode === 'graphics' && ring() !== null;

// ---- The picture: the window's scaler at the view's device pixels
// (picture.js), drawn once an animation frame, or at every page while
// recording so that the recording gets each one.

const picture = createPicture(view);
let presentQueued = false;
function present() {
  presentQueued = false;
  picture.draw(ring());
}
function queuePresent() {
  if (presentQueued) return;
  presentQueued = true;
  requestAnimationFrame(present);
}
function pageShown(at) {
  if (recording) recordPage(at);
  else queuePresent();
}

const filterChoice = $('filter');
filterChoice.value = picture.filter;
filterChoice.addEventListener('change', () => {
  picture.filter = filterChoice.value;
  filterChoice.blur(); // the keys belong to the viewer again
  present();
});

// The view's pixels are the screen's own, whatever the zoom.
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
  if (w !== view.width || h !== view.height) {
    view.width = w;
    view.height = h;
    present();
  }
}).observe(view);

// ---- Layout: the screen as large as the room allows, with the pad and the
// key list beside it when that leaves it larger (or nearly), else below it.

const main = document.querySelector('main');
const side = $('side');
function layout() {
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
}
new ResizeObserver(layout).observe(main);

function toggleAside(id, button, open = $(id).hidden) {
  $(id).hidden = !open;
  button.setAttribute('aria-expanded', String(open));
  document.body.classList.toggle(`${id}-open`, open);
  layout();
}

$('keys-button').addEventListener('click', (e) => {
  toggleAside('keys', e.currentTarget);
  e.currentTarget.blur(); // Space and Enter belong to the viewer
});
$('pad-button').addEventListener('click', (e) => {
  toggleAside('pad', e.currentTarget);
  e.currentTarget.blur();
});

// ---- Full screen: the whole page goes full screen, showing the screen
// alone at 4:3, letterboxed, or with the pad when it is open (touch screens
// have no Alt+Enter: the pad has a key to leave, and so has a double tap on
// the screen). Where the browser has no full screen for a page (iPhones), the
// page covers the window instead.

const fullTarget = document.documentElement;
const isFull = () => document.fullscreenElement === fullTarget || document.body.classList.contains('full');
async function toggleFull() {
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
for (const id of ['full-button', 'full-leave'])
  $(id).addEventListener('click', (e) => {
    e.currentTarget.blur();
    toggleFull();
  });
$('screen').addEventListener('dblclick', () => {
  if (isFull()) toggleFull();
});

// ---- Pictures and recordings, named as the window names them. The browser
// cannot see the downloads folder, so the page counts for itself, per viewer,
// across visits.

function nextName(name, ext) {
  const slot = `ring-${ext}-${name}`;
  let n = 1;
  try {
    n = (Number(localStorage.getItem(slot)) || 0) + 1;
    localStorage.setItem(slot, String(n));
  } catch {
    n = (nextName.counts[slot] = (nextName.counts[slot] || 0) + 1);
  }
  return `${name}-${String(((n - 1) % 9999) + 1).padStart(4, '0')}.${ext}`;
}
nextName.counts = {};

function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

function screenshot() {
  const r = ring();
  const picture = r && inGraphics() ? r.picture() : null;
  if (!picture) {
    say('There is no picture to save yet.');
    return;
  }
  const name = nextName(current.name, 'png');
  download(new Blob([encodePng(picture.indices, picture.palette)], { type: 'image/png' }), name);
  say(`Saved ${name}.`);
}
$('shot-button').addEventListener('click', (e) => {
  e.currentTarget.blur();
  screenshot();
});

// A recording is the picture as shown, each page a frame at its time on
// the emulated display (video.js): WebM, which the browser itself plays at
// the speed it was recorded.
let recording = null; // { video, name }

// The page just shown, drawn now and handed to the recording as it is.
function recordPage(at) {
  presentQueued = false;
  if (picture.draw(ring())) recording.video.frame(at, picture.pixels);
}

function startRecording() {
  if (!inGraphics()) {
    say('There is nothing to record yet.');
    return;
  }
  const video = canRecord() ? startVideo(view) : null;
  if (!video) {
    say('This browser cannot record the picture.');
    return;
  }
  recording = { video, name: nextName(current.name, 'webm') };
  recordPage(performance.now()); // the page on view is the first frame
  $('rec-button').textContent = 'Stop recording';
  document.body.classList.add('recording');
  say(`Recording ${recording.name}: Ctrl+Alt+F5 or the button stops it.`);
}

function stopRecording() {
  if (!recording) return;
  const rec = recording;
  recording = null;
  $('rec-button').textContent = 'Record';
  document.body.classList.remove('recording');
  rec.video.stop().then(({ blob, ext, ms, dropped }) => {
    const name = ext === 'webm' ? rec.name : rec.name.replace(/webm$/, ext);
    download(blob, name);
    const lost = dropped ? `; ${dropped} pages came faster than they could be encoded and are missing` : '';
    say(`Saved ${name} (${(ms / 1000).toFixed(1)} s${lost}).`);
  }, (e) => say(`The recording could not be saved: ${e.message}`));
}
const toggleRecording = () => (recording ? stopRecording() : startRecording());
$('rec-button').addEventListener('click', (e) => {
  e.currentTarget.blur();
  toggleRecording();
});

// ---- Keys the page keeps for itself, ahead of the viewer: Alt+Enter,
// Ctrl+F5, Print Screen (where the system lets the page see it; some give
// only its release) and Ctrl+Alt+F5. Pause is the viewer host's own.

window.addEventListener('keydown', (e) => {
  const only = (alt) => e.altKey === alt && !e.metaKey && !e.shiftKey;
  let act = null;
  if (e.key === 'Enter' && e.altKey && !e.ctrlKey && !e.metaKey) act = toggleFull;
  else if (e.key === 'F5' && e.ctrlKey && only(false) && inGraphics()) act = screenshot;
  else if (e.key === 'F5' && e.ctrlKey && only(true) && (inGraphics() || recording)) act = toggleRecording;
  else if (e.key === 'PrintScreen' && inGraphics()) act = () => {}; // saved on its release
  if (!act) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  if (!e.repeat) act();
}, true);
window.addEventListener('keyup', (e) => {
  if (e.key !== 'PrintScreen' || !inGraphics()) return;
  e.preventDefault();
  screenshot();
}, true);

// ---- The on-screen pad: each key goes the keyboard's way into the program;
// held, it repeats as a keyboard does, after 500 ms, 30 times a second.

const REPEAT_DELAY_MS = 500;
const REPEAT_EVERY_MS = 1000 / 30;

function buildPad(name) {
  const pad = $('pad');
  pad.replaceChildren();
  const rows = (viewers[name] || viewers.wirering).pad;
  for (const row of rows) {
    row.forEach(([label, key, code, what, mods = 0, span = 1], i) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'padkey';
      b.dataset.key = key;
      b.dataset.code = code;
      b.dataset.mods = String(mods);
      b.title = what;
      b.setAttribute('aria-label', what);
      b.tabIndex = -1; // the keyboard stays the viewer's
      b.textContent = label;
      const hint = key === ' ' ? 'Space' : key;
      if (hint !== label && hint.length === 1) {
        const small = document.createElement('small');
        small.textContent = hint;
        b.append(small);
      }
      b.style.gridColumn = `${i === 0 ? 1 : 'auto'} / span ${span}`;
      pad.append(b);
    });
  }
}

function padSend(b) {
  const r = ring();
  if (!r) return false;
  r.key(b.dataset.key, b.dataset.code, Number(b.dataset.mods));
  return true;
}

let held = null; // { button, pointer, timer }
function releasePad() {
  if (!held) return;
  clearTimeout(held.timer);
  clearInterval(held.timer);
  held.button.classList.remove('down');
  held = null;
}
$('pad').addEventListener('pointerdown', (e) => {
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
  $('pad').addEventListener(type, (e) => {
    if (held && held.pointer === e.pointerId) releasePad();
  });
$('pad').addEventListener('contextmenu', (e) => e.preventDefault());

// ---- Viewers: start, end, restart.

async function driverFile() {
  // Served beside the programs; a missing one is the program's to report.
  const r = await fetch('RINGGFX.DRV', { cache: 'no-cache' });
  return r.ok ? new Uint8Array(await r.arrayBuffer()) : null;
}

async function stopCurrent() {
  if (!current) return;
  const v = current;
  stopRecording();
  releasePad();
  current = null;
  if (v.module) v.module.ring.stop();
  await v.done;
}

function showKeys(name) {
  const v = viewers[name] || viewers.wirering;
  $('keys-title').textContent = viewers[name] ? v.title : 'wirering and wirering-b';
  const table = $('keys-table');
  table.replaceChildren();
  for (const [key, what] of v.keys) {
    const row = table.insertRow();
    row.insertCell().textContent = key;
    row.insertCell().textContent = what;
  }
  buildPad(name);
  layout();
}

async function start(name) {
  await stopCurrent();
  for (const a of document.querySelectorAll('#picker a'))
    a.classList.toggle('current', a.dataset.viewer === name);
  showKeys(name);
  $('intro').hidden = true;
  $('ended').hidden = true;
  con.textContent = '';
  delete document.body.dataset.mode;
  setState('loading');
  say(`Loading ${name}...`);

  let finished;
  const v = { name, module: null, done: new Promise((r) => (finished = r)) };
  current = v;
  const end = (text, state, status) => {
    finished();
    if (current !== v) return; // replaced by another viewer
    stopRecording();
    releasePad();
    delete document.body.dataset.mode;
    delete document.body.dataset.paused;
    $('ended-text').textContent = text;
    $('ended').hidden = false;
    setState(state, { status });
    say(text);
  };
  try {
    const [{ default: createViewer }, drv] = await Promise.all([import(`./${name}.js`), driverFile()]);
    v.module = await createViewer({
      ringCanvas: canvas,
      ringConsole: con,
      ringDriverFile: drv,
      ringOnOpen: () => (document.body.dataset.mode = 'graphics'),
      ringOnClose: () => delete document.body.dataset.mode,
      ringOnShow: pageShown,
      ringOnPause: (on) => {
        if (on) document.body.dataset.paused = 'true';
        else delete document.body.dataset.paused;
        say(on ? `${name} is paused: any key goes on.` : `${name} is running.`);
      },
      ringOnEnd: (status) =>
        end(status === 0 ? `${name} has ended.` : `${name} has ended with exit status ${status}.`, 'ended', status),
      onAbort: (what) => end(`${name} stopped on an error: ${what}`, 'failed'),
      print: (t) => console.log(`${name}: ${t}`),
      printErr: (t) => console.warn(`${name}: ${t}`),
    });
    if (document.body.dataset.state === 'loading') {
      setState('running');
      say(`${name} is running: h shows its keys, q ends it.`);
    }
  } catch (e) {
    end(`${name} could not be started: ${e}`, 'failed');
    current = null;
  }
}

// One start at a time: a viewer picked while another starts waits for it,
// and of several picked meanwhile only the last is started.
let wanted = null;
let starting = false;
async function want(name) {
  wanted = name;
  if (starting) return;
  starting = true;
  try {
    while (wanted !== null) {
      const next = wanted;
      wanted = null;
      await start(next);
    }
  } finally {
    starting = false;
  }
}

$('restart').addEventListener('click', (e) => {
  e.currentTarget.blur();
  if (viewers[location.hash.slice(1)]) want(location.hash.slice(1));
});

function route() {
  const name = location.hash.slice(1);
  if (viewers[name]) want(name);
  else showKeys(null);
}
window.addEventListener('hashchange', route);
document.addEventListener('click', (e) => {
  // Links keep the keyboard free for the viewer.
  if (e.target instanceof HTMLAnchorElement) e.target.blur();
});

// The pad shows itself where there is a touch screen and no fine pointer.
if (matchMedia('(pointer: coarse)').matches || (navigator.maxTouchPoints > 0 && !matchMedia('(pointer: fine)').matches))
  toggleAside('pad', $('pad-button'), true);

// For tests and the curious: the running viewer's counters.
window.ringPage = {
  viewer: () => current && current.name,
  stats: () => (current && current.module ? current.module.ring.stats() : null),
  recording: () => recording !== null,
  // Pages handed to the recording so far, and their times (ms from its
  // start) where the page stamps them itself.
  recorded: () => (recording ? recording.video.frames : null),
  recordedTimes: () => (recording && recording.video.times ? recording.video.times.slice() : null),
  // How the picture is drawn, with which filter, and its RGBA bytes as shown.
  picture: () => ({ way: picture.way, filter: picture.filter, width: view.width, height: view.height,
    rgba: picture.read(ring()) }),
};

route();
