// The page: picks a viewer from the address's #name, runs its module on the
// canvas, shows its key list and its on-screen keys, and says when it has
// ended; full screen, pictures and recordings as the window has them.
import { isFull, layout, toggleAside, toggleFull } from './layout.js';
import { buildPad, padSendsTo, releasePad } from './pad.js';
import { hasWebAssembly, LoadError, loadViewer, noWebAssembly } from './loading.js';
import { encodePng } from './png.js';
import { download, nextName } from './recording.js';
import { viewers } from './viewers.js';
import { createPicture } from './picture.js';
import { canRecord, startVideo } from './video.js';

const $ = (id) => document.getElementById(id);
const canvas = $('canvas'); // the program's 640 x 350 page, as it shows it
const view = $('view'); // what the page shows of it, scaled
const con = $('console');
let current = null; // { name, module, done }
let recording = null; // the recording under way

function setState(state, extra = {}) {
  document.body.dataset.state = state;
  if ('status' in extra) document.body.dataset.status = String(extra.status);
  else delete document.body.dataset.status;
}

function say(text) {
  $('status').textContent = text;
}

const ring = () => (current && current.module && !current.ended ? current.module.ring : null);
const inGraphics = () => document.body.dataset.mode === 'graphics' && ring() !== null;

// The buttons that need a running viewer, or its picture, are disabled
// without one; a recording under way can always be stopped.
function updateTools() {
  const r = ring();
  $('pause-button').disabled = !r;
  $('shot-button').disabled = !inGraphics();
  $('rec-button').disabled = !inGraphics() && !recording;
  const paused = Boolean(r && document.body.dataset.paused);
  $('pause-button').setAttribute('aria-pressed', String(paused));
  $('pause-button').textContent = paused ? 'Go on' : 'Pause';
  $('paused-badge').hidden = !paused;
  // The pad is live only while a viewer runs.
  $('pad').inert = !r;
  view.setAttribute('aria-label', current
    ? `The screen of ${current.name}: ${viewers[current.name].shows}`
    : 'The viewers\' screen: no viewer is running');
}

// ---- The picture: the window's scaler at the view's device pixels
// (picture.js), drawn once an animation frame, or at every page while
// recording so that the recording gets each one.

const picture = createPicture(view);
let presentQueued = false;
function present() {
  if (presentQueued) window.ringPage.firstFrame ??= performance.now(); // a shown page drawn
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

$('keys-button').addEventListener('click', (e) => {
  toggleAside('keys');
  e.currentTarget.blur(); // Space and Enter belong to the viewer
});
$('pad-button').addEventListener('click', (e) => {
  toggleAside('pad');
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

const textMode = () => `${current.name} shows text now, not a picture: there is nothing to`;

// pako, zlib's deflate for the PNG files, is loaded when first needed.
let pako = null;
function loadPako() {
  pako ??= new Promise((ok, fail) => {
    const s = document.createElement('script');
    s.src = 'vendor/pako_deflate.min.js';
    s.onload = () => (globalThis.pako ? ok(globalThis.pako) : fail(new Error('no deflate in it')));
    s.onerror = () => fail(new Error('not loaded'));
    document.head.append(s);
  }).catch((e) => {
    pako = null; // tried again next time
    throw e;
  });
  return pako;
}

async function screenshot() {
  const r = ring();
  if (!r) return;
  const picture = inGraphics() ? r.picture() : null;
  if (!picture) {
    say(inGraphics() ? 'There is no picture to save yet.' : `${textMode()} save.`);
    return;
  }
  const name = nextName(current.name, 'png');
  let deflate;
  try {
    ({ deflate } = await loadPako());
  } catch {
    say('The picture could not be saved: the page\'s compression library (vendor/pako_deflate.min.js) ' +
      'did not load. Check the connection and try again; reloading the page may help.');
    return;
  }
  download(new Blob([encodePng(picture.indices, picture.palette, deflate)], { type: 'image/png' }), name);
  say(`Saved ${name}.`);
}
$('shot-button').addEventListener('click', (e) => {
  e.currentTarget.blur();
  screenshot();
});

// A recording is the picture as shown, each page a frame at its time on
// the emulated display (video.js): WebM, which the browser itself plays at
// the speed it was recorded.

// The page just shown, drawn now and handed to the recording as it is.
function recordPage(at) {
  presentQueued = false;
  if (picture.draw(ring())) recording.video.frame(at, picture.pixels);
}

function startRecording() {
  if (!ring()) return;
  if (!inGraphics()) {
    say(document.body.dataset.mode !== 'graphics' ? `${textMode()} record.` : 'There is nothing to record yet.');
    return;
  }
  const video = canRecord() ? startVideo(view) : null;
  if (!video) {
    say('This browser cannot record the picture.');
    return;
  }
  recording = { video, name: nextName(current.name, 'webm') };
  recordPage(performance.now()); // the page on view is the first frame
  // A label no wider than Record's, so that the header and the view keep
  // their size, and the recording its first frame's.
  $('rec-button').textContent = 'Stop';
  $('rec-button').setAttribute('aria-label', 'Stop recording');
  $('rec-button').setAttribute('aria-pressed', 'true');
  document.body.classList.add('recording');
  updateTools();
  say(`Recording ${recording.name}: Ctrl+Shift+F5, Ctrl+Alt+F5 or the button stops it.`);
}

function stopRecording() {
  if (!recording) return;
  const rec = recording;
  recording = null;
  $('rec-button').textContent = 'Record';
  $('rec-button').removeAttribute('aria-label');
  $('rec-button').setAttribute('aria-pressed', 'false');
  document.body.classList.remove('recording');
  updateTools();
  rec.video.stop().then(({ blob, ext, ms, dropped }) => {
    const name = ext === 'webm' ? rec.name : rec.name.replace(/webm$/, ext);
    download(blob, name);
    const lost = dropped === 1 ? '; 1 page came faster than it could be encoded and is missing'
      : dropped ? `; ${dropped} pages came faster than they could be encoded and are missing` : '';
    say(`Saved ${name} (${(ms / 1000).toFixed(1)} s${lost}).`);
  }, (e) => say(`The recording could not be saved: ${e.message}`));
}
const toggleRecording = () => (recording ? stopRecording() : startRecording());
$('rec-button').addEventListener('click', (e) => {
  e.currentTarget.blur();
  toggleRecording();
});

const sendPause = () => {
  const r = ring();
  if (r) r.key('Pause', 'Pause', 0);
};
$('pause-button').addEventListener('click', (e) => {
  e.currentTarget.blur();
  sendPause();
});

// ---- Keys the page keeps for itself, ahead of the viewer: Alt+Enter,
// Ctrl+F5, Print Screen (where the system lets the page see it; some give
// only its release), Ctrl+Alt+F5 and Ctrl+Shift+F5 (the window's keys, taken
// from the browser's reload while a viewer runs, in text mode too). Pause is
// the viewer host's own.

window.addEventListener('keydown', (e) => {
  const running = ring() !== null;
  const plain = !e.metaKey && !e.altKey && !e.shiftKey;
  let act = null;
  if (e.key === 'Enter' && e.altKey && !e.ctrlKey && !e.metaKey) act = () => toggleFull(say);
  else if (e.key === 'F5' && e.ctrlKey && plain && running) act = screenshot;
  else if (e.key === 'F5' && e.ctrlKey && !e.metaKey && e.altKey !== e.shiftKey && (running || recording))
    act = toggleRecording;
  else if (e.key === 'PrintScreen' && running) act = () => {}; // saved on its release
  if (!act) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  if (!e.repeat) act();
}, true);
window.addEventListener('keyup', (e) => {
  if (e.key !== 'PrintScreen' || !ring()) return;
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
  try {
    const r = await fetch('RINGGFX.DRV');
    return r.ok ? new Uint8Array(await r.arrayBuffer()) : null;
  } catch {
    return null;
  }
}

async function stopCurrent() {
  if (!current) return;
  const v = current;
  stopRecording();
  releasePad();
  current = null;
  if (v.module) v.module.ring.stop();
  updateTools();
  await v.done;
}

function markCurrent(name) {
  for (const a of document.querySelectorAll('#picker a')) {
    a.classList.toggle('current', a.dataset.viewer === name);
    if (a.dataset.viewer === name) a.setAttribute('aria-current', 'page');
    else a.removeAttribute('aria-current');
  }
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

// Starts viewer name, or with null shows the start page.
async function start(name) {
  await stopCurrent();
  markCurrent(name);
  showKeys(name);
  $('intro').hidden = name !== null;
  $('ended').hidden = true;
  con.textContent = '';
  delete document.body.dataset.mode;
  delete document.body.dataset.paused;
  if (name === null) {
    // The start page: no viewer runs.
    setState('idle');
    updateTools();
    say('Pick a viewer.');
    return;
  }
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
    v.ended = true; // its keys and picture are gone
    updateTools();
    say(text);
  };
  updateTools();
  try {
    const drv = driverFile();
    const module = await loadViewer(name, {
      ringCanvas: canvas,
      ringConsole: con,
      ringPointerTarget: view,
      ringDriverFile: await drv,
      ringOnOpen: () => {
        document.body.dataset.mode = 'graphics';
        updateTools();
      },
      ringOnClose: () => {
        delete document.body.dataset.mode;
        updateTools();
      },
      ringOnShow: pageShown,
      ringOnPause: (on) => {
        if (on) document.body.dataset.paused = 'true';
        else delete document.body.dataset.paused;
        updateTools();
        say(on ? `${name} is paused: any key, Go on or the pad's Pause goes on.` : `${name} is running.`);
      },
      ringOnEnd: (status) =>
        end(status === 0 ? `${name} has ended.` : `${name} has ended with exit status ${status}.`, 'ended', status),
      onAbort: () => end(`${name} stopped on an error inside the program. Start it again; ` +
        'if it happens again, please report what you did before it.', 'failed'),
      print: (t) => console.log(`${name}: ${t}`),
      printErr: (t) => console.warn(`${name}: ${t}`),
    });
    if (current === v) v.module = module;
    if (document.body.dataset.state === 'loading') {
      setState('running');
      updateTools();
      say(`${name} is running: h shows its keys, q ends it.`);
    }
  } catch (e) {
    console.error(e);
    end(e instanceof LoadError ? e.message : `${name} could not be started: ${e.message || e}`, 'failed');
    if (current === v) current = null;
    updateTools();
  }
}

// One start at a time: a viewer picked while another starts waits for it,
// and of several picked meanwhile only the last is started.
// null is the start page.
let wanted;
let starting = false;
async function want(name) {
  wanted = name;
  if (starting) return;
  starting = true;
  try {
    while (wanted !== undefined) {
      const next = wanted;
      wanted = undefined;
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

// Back and Forward go where the address says: a viewer's #name starts it,
// the start page ends the one that runs.
function route() {
  const name = location.hash.slice(1);
  if (location.protocol === 'file:') return;
  if (!hasWebAssembly()) {
    $('intro').hidden = true;
    $('ended-text').textContent = noWebAssembly;
    $('restart').hidden = true;
    $('ended').hidden = false;
    setState('failed');
    say(noWebAssembly);
    return;
  }
  want(viewers[name] ? name : null);
}
window.addEventListener('hashchange', route);
document.addEventListener('click', (e) => {
  // Links keep the keyboard free for the viewer.
  if (e.target instanceof HTMLAnchorElement) e.target.blur();
});

// The pad shows itself where there is a touch screen and no fine pointer.
if (matchMedia('(pointer: coarse)').matches || (navigator.maxTouchPoints > 0 && !matchMedia('(pointer: fine)').matches))
  toggleAside('pad', true);

// For tests and the curious: the running viewer's counters.
window.ringPage = {
  viewer: () => current && current.name,
  stats: () => (current && current.module ? current.module.ring.stats() : null),
  recording: () => recording !== null,
  firstFrame: null, // when the first page the program showed was drawn (ms since navigation)
  // Pages handed to the recording so far, and their times (ms from its
  // start) where the page stamps them itself.
  recorded: () => (recording ? recording.video.frames : null),
  recordedTimes: () => (recording && recording.video.times ? recording.video.times.slice() : null),
  // How the picture is drawn, with which filter, and its RGBA bytes as shown.
  picture: () => ({ way: picture.way, filter: picture.filter, width: view.width, height: view.height,
    rgba: picture.read(ring()) }),
};

route();

// Kept for offline use once the page has loaded. A new version installs in
// the background on a visit and takes over; the page then reloads into it
// at once unless the person has begun to use this one, who is told instead.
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
