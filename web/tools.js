// The header's tools and the page's own keys: Pause, a picture of the screen,
// a recording, the filter, full screen and the info panel read out, as the
// window has them; each disabled while it has nothing to work on.
import { isFull, toggleFull } from './layout.js';
import { download, nextName } from './recording.js';
import { backToView, inGraphics, ring, runningViewer, say, touch } from './running.js';
import { readPanel, screenName } from './screen_text.js';
import { drawNow, holdSize, picture, present, takePages } from './view.js';

const $ = (id) => document.getElementById(id);
const view = $('view');
let recording = null; // the recording under way: { name, ring } or { name, video, behind }

export const isRecording = () => recording !== null;
// The video under way, for the tests' counters; null while none is.
export const videoRecording = () => (recording && recording.video) || null;

// A recording is the window's: the module's own recorder writes each page
// the program shows, 640 x 350 at its time on the emulated display, into a
// GIF, as ring-record and the window do. With ?record=video in the address
// it is instead the picture as shown, each page a frame (video.js), where
// the browser has a video encoder of its own.
// video.js (and its WebM writer) is loaded only then, and png.js only for a
// picture: each file the first frame waits for costs a slow network's round
// trip.
const videoAsked = new URLSearchParams(location.search).get('record') === 'video';
let video = null; // video.js, once loaded
if (videoAsked) import('./video.js').then((m) => {
  video = m;
  m.findCodec();
  updateTools();
}, (e) => console.warn(`Videos of the view cannot be recorded: ${e.message}`));
const canRecordVideo = () => videoAsked && video !== null && video.canRecord();

// The buttons that need a running viewer, or its picture, are disabled
// without one; a recording under way can always be stopped.
export function updateTools() {
  const r = ring();
  $('pause-button').disabled = !r;
  $('shot-button').disabled = !inGraphics();
  // The program's own recorder keeps the pages as a GIF in any browser; a
  // video of the view needs the browser's encoder as well.
  $('rec-button').disabled = !inGraphics() && !recording;
  $('rec-button').title = canRecordVideo() ? 'Record a video of the view (Ctrl+Shift+F5)'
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

// ---- Pictures and recordings, named as the window names them.

const textMode = () => `${runningViewer().name} shows text now, not a picture: there is nothing to`;
const plural = (n, one) => `${n} ${one}${n === 1 ? '' : 's'}`;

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
  const shot = inGraphics() ? r.picture() : null;
  if (!shot) {
    say(inGraphics() ? 'There is no picture to save yet.' : `${textMode()} save.`);
    return;
  }
  const name = nextName(runningViewer().name, 'png');
  let deflate;
  let encodePng;
  try {
    ({ deflate } = await loadPako());
  } catch {
    say('The picture could not be saved: the page\'s compression library (vendor/pako_deflate.min.js) ' +
      'did not load. Check the connection and try again; reloading the page may help.');
    return;
  }
  try {
    ({ encodePng } = await import('./png.js'));
  } catch {
    say('The picture could not be saved: the page\'s PNG writer (png.js) did not load. ' +
      'Check the connection and try again; reloading the page may help.');
    return;
  }
  download(new Blob([encodePng(shot.indices, shot.palette, deflate)], { type: 'image/png' }), name);
  say(`Saved ${name}.`);
}

// The page just shown, drawn now and handed to the video as it is.
function recordPage(at) {
  if (!drawNow()) return;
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
  const name = runningViewer().name;
  let note = '';
  if (canRecordVideo()) {
    recording = { video: video.startVideo(view), name: nextName(name, 'webm') };
    takePages(recordPage);
    recordPage(performance.now()); // the page on view is the first frame
  } else {
    if (!ring().startRecording()) {
      say('The recording could not start: the viewer has shown no page yet.');
      return;
    }
    recording = { ring: ring(), name: nextName(name, 'gif') };
    if (videoAsked) note = ' This browser cannot record a video of the view, so the pages are recorded as a GIF.';
  }
  holdSize(true);
  // A label no wider than Record's, so that the header and the view keep
  // their size, and the recording its first frame's.
  $('rec-button').textContent = 'Stop';
  $('rec-button').setAttribute('aria-label', 'Stop recording');
  $('rec-button').setAttribute('aria-pressed', 'true');
  document.body.classList.add('recording');
  updateTools();
  say(`Recording ${recording.name}: ${touch ? 'Stop' : 'Ctrl+Shift+F5, Ctrl+Alt+F5 or the Stop button'} ends it.${note}`);
}

// Ends the recording under way, if any, and saves it.
export function stopRecording() {
  if (!recording) return;
  const rec = recording;
  recording = null;
  takePages(null);
  $('rec-button').textContent = 'Record';
  $('rec-button').removeAttribute('aria-label');
  $('rec-button').setAttribute('aria-pressed', 'false');
  document.body.classList.remove('recording');
  holdSize(false);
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

const sendPause = () => {
  const r = ring();
  if (r) r.key('Pause', 'Pause', 0);
};

// ---- The buttons: after a click the picture has the keys again.

const buttons = {
  'shot-button': screenshot,
  'rec-button': toggleRecording,
  'pause-button': sendPause,
  'read-button': readPanel,
  'full-button': () => toggleFull(say),
  'full-leave': () => toggleFull(say),
};
for (const [id, act] of Object.entries(buttons))
  $(id).addEventListener('click', () => {
    backToView();
    act();
  });
$('screen').addEventListener('dblclick', () => {
  if (isFull()) toggleFull(say);
});

const filterChoice = $('filter');
filterChoice.value = picture.filter;
filterChoice.addEventListener('change', () => {
  picture.filter = filterChoice.value;
  backToView();
  present();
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
