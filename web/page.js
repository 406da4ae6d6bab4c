// The page: picks a viewer from the address's #name, runs its module on the
// canvas, shows its key list and its on-screen keys, and says when it has
// ended; full screen, pictures and recordings as the window has them.
import { isFull, layout, toggleAside, toggleFull } from './layout.js';
import { buildPad, padSendsTo, releasePad } from './pad.js';
import { hasWebAssembly, LoadError, loadViewer, noWebAssembly } from './loading.js';
import { encodePng } from './png.js';
import { download, nextName } from './recording.js';
import { isViewer, viewers } from './viewers.js';
import { createPicture } from './picture.js';
import { canRecord, findCodec, startVideo } from './video.js';

const $ = (id) => document.getElementById(id);
const canvas = $('canvas'); // the program's 640 x 350 page, as it shows it
const view = $('view'); // what the page shows of it, scaled
const con = $('console');
let current = null; // { name, module, done }
let recording = null; // the recording under way
// A touch screen without a fine pointer: the pad is the keyboard there, and
// the page names its buttons rather than keys.
const touch = matchMedia('(pointer: coarse)').matches ||
  (navigator.maxTouchPoints > 0 && !matchMedia('(pointer: fine)').matches);

function setState(state, extra = {}) {
  document.body.dataset.state = state;
  if ('status' in extra) document.body.dataset.status = String(extra.status);
  else delete document.body.dataset.status;
}

function say(text) {
  const status = $('status');
  status.textContent = text;
  // A text longer than the line's room scrolls in it, from the keyboard too.
  if (status.scrollHeight > status.clientHeight + 1) status.tabIndex = 0;
  else status.removeAttribute('tabindex');
}

// ---- The keyboard: keys go to the program while the picture (or, in text
// mode, the console) has the focus, or nothing has; Tab and Shift+Tab are
// the page's, so that the controls can be reached as on any page.
let padWanted = touch; // the pad opens with a viewer
let unknown; // the name in the address that is no viewer
let byPointer = false; // the last input was a click or a tap, not a key
addEventListener('pointerdown', () => (byPointer = true), true);
addEventListener('keydown', () => (byPointer = false), true);

function keysForViewer(e) {
  if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) return false;
  const a = document.activeElement;
  return !a || a === document.body || a === view || a === con;
}

function takeFocus(el) {
  // Styles brought up to date first: the picture is focusable only once it
  // is shown, and Firefox's focus() does not always look at a new style.
  void getComputedStyle(el).visibility;
  el.focus({ preventScroll: true });
}

// After a click on a control the picture has the keys again; a control
// used from the keyboard keeps the focus.
function backToView() {
  if (!byPointer || !ring()) return;
  takeFocus(inGraphics() ? view : con);
}

const ring = () => (current && current.module && !current.ended ? current.module.ring : null);
const inGraphics = () => document.body.dataset.mode === 'graphics' && ring() !== null;

// The buttons that need a running viewer, or its picture, are disabled
// without one; a recording under way can always be stopped.
function updateTools() {
  const r = ring();
  $('pause-button').disabled = !r;
  $('shot-button').disabled = !inGraphics();
  // The program's own recorder keeps the pages as a GIF in any browser; a
  // video of the view needs the browser's encoder as well.
  $('rec-button').disabled = !inGraphics() && !recording;
  $('rec-button').title = videoAsked && canRecord() ? 'Record a video of the view (Ctrl+Shift+F5)'
    : 'Record the pages as an animated GIF (Ctrl+Shift+F5)';
  $('read-button').disabled = !inGraphics();
  const paused = Boolean(r && document.body.dataset.paused);
  $('pause-button').setAttribute('aria-pressed', String(paused));
  $('pause-button').textContent = paused ? 'Go on' : 'Pause';
  $('paused-badge').hidden = !paused;
  // The pad is live only while a viewer runs.
  $('pad').inert = !r;
  view.setAttribute('aria-label', screenName());
}

// ---- What the program wrote on the page on view, as the emulated PC drew
// it (module_pre.js): a frame's text is the info panel, text drawn over the
// page on view is the help page, console cells are a prompt and its answer.
let onView = { panel: [], help: [], prompt: [] };

// Runs of one kind as lines, top to bottom: the runs of a row placed at
// their character cells, blanks run together.
function textLines(runs, kind) {
  const rows = new Map();
  for (const r of runs) if (r.kind === kind) rows.set(r.y, [...(rows.get(r.y) || []), r]);
  return [...rows.keys()].sort((a, b) => a - b).map((y) => {
    const row = rows.get(y).sort((a, b) => a.x - b.x);
    const cells = [];
    for (const r of row) {
      const at = Math.round((r.x - row[0].x) / 8);
      // Drawn text is transparent: a blank does not hide what is under it.
      [...r.text].forEach((c, i) => { if (c !== ' ' || cells[at + i] === undefined) cells[at + i] = c; });
    }
    return Array.from(cells, (c) => c || ' ').join('').replace(/\s+/g, ' ').trim();
  }).filter((l) => l !== '');
}

function showText(runs) {
  const was = onView;
  onView = { panel: textLines(runs, 'D'), help: textLines(runs, 'O'), prompt: textLines(runs, 'C') };
  const fill = (id, lines) => {
    const list = $(id).querySelector('ul');
    if (list.childElementCount !== lines.length || lines.some((l, i) => list.children[i].textContent !== l))
      list.replaceChildren(...lines.map((l) => Object.assign(document.createElement('li'), { textContent: l })));
    $(id).hidden = lines.length === 0;
  };
  fill('help-text', onView.help);
  fill('prompt-text', onView.prompt);
  fill('panel-text', onView.panel);
  if (current && !current.ended) {
    const name = current.name;
    const asked = (t) => t.length > 0;
    if (asked(onView.prompt) && !asked(was.prompt))
      say(`${name} asks: “${onView.prompt.join(' ')}” ${touch ? 'Type the number on the pad, then Enter.' : 'Type the number, then Enter.'}`);
    else if (!asked(onView.prompt) && asked(was.prompt)) say(`The prompt is closed. ${runningText()}`);
    else if (asked(onView.help) && !asked(was.help))
      say(`${name} shows its help page: ${touch ? 'any pad key' : 'any key'} closes it.`);
    else if (!asked(onView.help) && asked(was.help)) say(`The help page is closed. ${runningText()}`);
  }
  updateTools();
}

// The panel read out on request (Alt+P, Read panel), never at every frame.
function readPanel() {
  if (!inGraphics()) return;
  const text = onView.panel.length ? `Info panel: ${onView.panel.join('; ')}.`
    : `${current.name} shows no info panel now${touch ? '' : ': i shows it'}.`;
  // Emptied first, so that the same text is told again.
  $('status').textContent = '';
  setTimeout(() => say(text), 50);
}

// The picture's name: what it shows now.
function screenName() {
  if (!current) return 'The viewers\' screen: no viewer is running';
  const name = current.name;
  if (current.ended) return `The screen of ${name}: it has ended`;
  if (!current.module) return `The screen of ${name}: loading`;
  if (document.body.dataset.mode !== 'graphics') return `The screen of ${name}: text`;
  const what = onView.prompt.length ? `it asks: ${onView.prompt.join(' ')}`
    : onView.help.length ? 'its help page' : viewers[name].shows;
  return `The screen of ${name}${document.body.dataset.paused ? ', paused' : ''}: ${what}`;
}

// What the status line says while a viewer runs: its keys, or its pad's
// buttons on a touch screen, and how to leave the picture while it has the
// keys.
function runningText() {
  const name = current.name;
  if (touch) return `${name} is running: the pad's Help shows its keys, Quit ends it.`;
  const leave = document.activeElement === view ? ' Tab or Shift+Tab leaves the picture.' : '';
  return `${name} is running: h shows its keys, q ends it.${leave}`;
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
  if (recording && recording.video) recordPage(at);
  else queuePresent();
}

const filterChoice = $('filter');
filterChoice.value = picture.filter;
filterChoice.addEventListener('change', () => {
  picture.filter = filterChoice.value;
  backToView();
  present();
});

// The view's pixels are the screen's own, whatever the zoom; a recording
// keeps its first frame's size, and the view takes the new one after it.
let heldSize = null;
function fitView(w, h) {
  if (recording) {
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
  if (ring() && !document.body.dataset.paused && !onView.help.length && !onView.prompt.length) say(runningText());
});
view.addEventListener('blur', (e) => {
  // To another element of the page, not to another window.
  if (ring() && e.relatedTarget && !touch)
    say(`The keys go to the page's controls now; ${current.name} has them again on a click on the picture, or with Tab.`);
});

$('keys-button').addEventListener('click', () => {
  toggleAside('keys');
  backToView();
});
$('pad-button').addEventListener('click', () => {
  padWanted = $('pad').hidden;
  toggleAside('pad');
  backToView();
});

for (const id of ['full-button', 'full-leave'])
  $(id).addEventListener('click', () => {
    backToView();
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
$('shot-button').addEventListener('click', () => {
  backToView();
  screenshot();
});

// A recording is the window's: the module's own recorder writes each page
// the program shows, 640 x 350 at its time on the emulated display, into a
// GIF, as ring-record and the window do. With ?record=video in the address
// it is instead the picture as shown, each page a frame (video.js), where
// the browser has a video encoder of its own.
const videoAsked = new URLSearchParams(location.search).get('record') === 'video';
if (videoAsked) findCodec();
const plural = (n, one) => `${n} ${one}${n === 1 ? '' : 's'}`;

// The page just shown, drawn now and handed to the video as it is.
function recordPage(at) {
  presentQueued = false;
  if (!picture.draw(ring())) return;
  recording.video.frame(at, picture.pixels);
  // Said once, at the first page lost: this browser's encoder cannot keep
  // every page, where the GIF would.
  if (recording.video.dropped && !recording.behind) {
    recording.behind = true;
    say(`Recording ${recording.name}: this browser's video encoder is falling behind, so the video misses pages; ` +
      'without ?record=video in the address the page records every page as a GIF.');
  }
}

function startRecording() {
  if (!ring()) return;
  if (!inGraphics()) {
    say(document.body.dataset.mode !== 'graphics' ? `${textMode()} record.` : 'There is nothing to record yet.');
    return;
  }
  let note = '';
  if (videoAsked && canRecord()) {
    const video = startVideo(view);
    recording = { video, name: nextName(current.name, 'webm') };
    recordPage(performance.now()); // the page on view is the first frame
  } else {
    if (!ring().startRecording()) {
      say('The recording could not start: the viewer has shown no page yet.');
      return;
    }
    recording = { ring: ring(), name: nextName(current.name, 'gif') };
    if (videoAsked) note = ' This browser cannot record a video of the view, so the pages are recorded as a GIF.';
  }
  // A label no wider than Record's, so that the header and the view keep
  // their size, and the recording its first frame's.
  $('rec-button').textContent = 'Stop';
  $('rec-button').setAttribute('aria-label', 'Stop recording');
  $('rec-button').setAttribute('aria-pressed', 'true');
  document.body.classList.add('recording');
  updateTools();
  say(`Recording ${recording.name}: ${touch ? 'Stop' : 'Ctrl+Shift+F5, Ctrl+Alt+F5 or the Stop button'} ends it.${note}`);
}

function stopRecording() {
  if (!recording) return;
  const rec = recording;
  recording = null;
  $('rec-button').textContent = 'Record';
  $('rec-button').removeAttribute('aria-label');
  $('rec-button').setAttribute('aria-pressed', 'false');
  document.body.classList.remove('recording');
  if (heldSize) fitView(...heldSize);
  updateTools();
  if (rec.ring) {
    // Whole at once: every page went into the file as it was shown.
    const { bytes, frames, centiseconds, cut } = rec.ring.stopRecording();
    if (!bytes) {
      say('The recording could not be saved: it holds no page.');
      return;
    }
    download(new Blob([bytes], { type: 'image/gif' }), rec.name);
    const limit = cut ? '; it stopped at its size limit' : '';
    say(`Saved ${rec.name} (${plural(frames, 'frame')}, ${(centiseconds / 100).toFixed(1)} s${limit}).`);
    return;
  }
  say(`Saving ${rec.name}...`);
  rec.video.stop().then(({ blob, ext, ms, dropped }) => {
    const name = ext === 'webm' ? rec.name : rec.name.replace(/webm$/, ext);
    download(blob, name);
    const lost = dropped === 1 ? '; 1 page came faster than it could be encoded and is missing'
      : dropped ? `; ${dropped} pages came faster than they could be encoded and are missing` : '';
    say(`Saved ${name} (${(ms / 1000).toFixed(1)} s${lost}).`);
  }, (e) => say(`The recording could not be saved: ${e.message}`));
}
const toggleRecording = () => (recording ? stopRecording() : startRecording());
$('rec-button').addEventListener('click', () => {
  backToView();
  toggleRecording();
});

const sendPause = () => {
  const r = ring();
  if (r) r.key('Pause', 'Pause', 0);
};
$('pause-button').addEventListener('click', () => {
  backToView();
  sendPause();
});
$('read-button').addEventListener('click', () => {
  backToView();
  readPanel();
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
  else if (e.code === 'KeyP' && e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && running) act = readPanel;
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
  const v = viewers[isViewer(name) ? name : 'wirering'];
  $('keys-title').textContent = isViewer(name) ? v.title : 'wirering and wirering-b';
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
  showText([]);
  // On a touch screen the pad opens with a viewer, not on the start page.
  if (touch || name !== null) toggleAside('pad', name !== null && padWanted);
  delete document.body.dataset.mode;
  delete document.body.dataset.paused;
  if (name === null) {
    // The start page: no viewer runs.
    setState('idle');
    updateTools();
    say(unknown === undefined ? 'Pick a viewer.' : `There is no viewer called “${unknown}”: pick one of these.`);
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
    // The focus that was the program's goes to Start again.
    const a = document.activeElement;
    if (!a || a === document.body || a === view || a === con) takeFocus($('restart'));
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
      ringKeyFilter: keysForViewer,
      ringOnText: showText,
      ringOnOpen: () => {
        document.body.dataset.mode = 'graphics';
        takeFocus(view);
        updateTools();
      },
      ringOnClose: () => {
        delete document.body.dataset.mode;
        showText([]);
        takeFocus(con);
        updateTools();
      },
      ringOnShow: pageShown,
      ringOnPause: (on) => {
        if (on) document.body.dataset.paused = 'true';
        else delete document.body.dataset.paused;
        updateTools();
        say(on ? `${name} is paused: ${touch ? 'Go on or any pad key' : 'any key or Go on'} goes on.` : runningText());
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
      if (document.body.dataset.mode !== 'graphics') takeFocus(con);
      updateTools();
      if (!onView.help.length && !onView.prompt.length) say(runningText());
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

$('restart').addEventListener('click', () => {
  if (isViewer(location.hash.slice(1))) want(location.hash.slice(1));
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
  if (isViewer(name)) {
    unknown = undefined;
    want(name);
    return;
  }
  // Any other name is told, as typed (shortened), on the start page.
  let typed = name;
  try {
    typed = decodeURIComponent(name);
  } catch {}
  unknown = typed === '' ? undefined : typed.length > 40 ? `${typed.slice(0, 40)}…` : typed;
  want(null);
}
window.addEventListener('hashchange', route);
document.addEventListener('click', (e) => {
  // Links keep the keyboard free for the viewer.
  if (e.target instanceof HTMLAnchorElement) e.target.blur();
});


// For tests and the curious: the running viewer's counters.
window.ringPage = {
  viewer: () => current && current.name,
  stats: () => (current && current.module ? current.module.ring.stats() : null),
  recording: () => recording !== null,
  firstFrame: null, // when the first page the program showed was drawn (ms since navigation)
  // Pages handed to the recording so far, and their times (ms from its
  // start) where the page stamps them itself.
  recorded: () => (recording && recording.video ? recording.video.frames : null),
  recordedTimes: () => (recording && recording.video && recording.video.times ? recording.video.times.slice() : null),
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
