// The page: picks a viewer from the address's #name, runs its module on the
// canvas, shows its key list and its on-screen keys, and says when it has
// ended; full screen, pictures and recordings as the window has them.
import { isFull, layout, toggleAside, toggleFull } from './layout.js';
import { buildPad, padSendsTo, releasePad } from './pad.js';
import { encodePng } from './png.js';
import { download, nextName, recordingType, startRecording as recordingOf } from './recording.js';
import { viewers } from './viewers.js';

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

// ---- The picture: the window's sharp filter. The page is drawn at the
// largest whole factors that fit without smoothing, then blended to the
// final size, so that every pixel of the page is equally wide and only its
// edges are soft.

const middle = document.createElement('canvas');
const middleCtx = middle.getContext('2d', { alpha: false });

function drawSharp(target, ctx) {
  const w = target.width;
  const h = target.height;
  if (w === 0 || h === 0) return;
  const kx = Math.max(1, Math.floor(w / 640));
  const ky = Math.max(1, Math.floor(h / 350));
  if (middle.width !== 640 * kx || middle.height !== 350 * ky) {
    middle.width = 640 * kx;
    middle.height = 350 * ky;
  }
  middleCtx.imageSmoothingEnabled = false;
  middleCtx.drawImage(canvas, 0, 0, middle.width, middle.height);
  ctx.imageSmoothingEnabled = true;
  // Chromium's 'medium' is bilinear when enlarging (its 'low' is coarser) and
  // averages when making smaller, which the page's thin lines need.
  ctx.imageSmoothingQuality = 'medium';
  ctx.drawImage(middle, 0, 0, w, h);
}

const viewCtx = view.getContext('2d', { alpha: false });
let presentQueued = false;
function present() {
  presentQueued = false;
  drawSharp(view, viewCtx);
  if (recording) recording.frame();
}
function queuePresent() {
  if (presentQueued) return;
  presentQueued = true;
  requestAnimationFrame(present);
}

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

$('keys-button').addEventListener('click', (e) => {
  toggleAside('keys', e.currentTarget);
  e.currentTarget.blur(); // Space and Enter belong to the viewer
});
$('pad-button').addEventListener('click', (e) => {
  toggleAside('pad', e.currentTarget);
  e.currentTarget.blur();
});

for (const id of ['full-button', 'full-leave'])
  $(id).addEventListener('click', (e) => {
    e.currentTarget.blur();
    toggleFull(say);
  });
$('screen').addEventListener('dblclick', () => {
  if (isFull()) toggleFull(say);
});

// ---- Pictures and recordings, named as the window names them.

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

let recording = null; // the recording under way

function startRecording() {
  const type = recordingType();
  if (!type || !inGraphics()) {
    say(type ? 'There is nothing to record yet.' : 'This browser cannot record the canvas.');
    return;
  }
  recording = recordingOf(current.name, drawSharp, say);
  $('rec-button').textContent = 'Stop recording';
  document.body.classList.add('recording');
  say(`Recording ${recording.name}: Ctrl+Alt+F5 or the button stops it.`);
}

function stopRecording() {
  if (!recording) return;
  const rec = recording;
  recording = null;
  rec.stop();
  $('rec-button').textContent = 'Record';
  document.body.classList.remove('recording');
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
  if (e.key === 'Enter' && e.altKey && !e.ctrlKey && !e.metaKey) act = () => toggleFull(say);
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

padSendsTo((key, code, mods) => {
  const r = ring();
  if (!r) return false;
  r.key(key, code, mods);
  return true;
});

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
      ringOnShow: queuePresent,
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
};

route();
