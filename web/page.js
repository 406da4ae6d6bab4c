// The page: picks a viewer from the address's #name, runs its module on the
// canvas and says when it has ended; Back, Forward and Start again; the site
// kept offline. The page's other parts are modules of their own: the key
// list and pad (key_list.js), the tools (tools.js), the picture (view.js),
// the program's text (screen_text.js), the running viewer, the keys' way
// and the status line (running.js).
import { padFor, showKeys } from './key_list.js';
import { hasWebAssembly, LoadError, loadViewer, noWebAssembly } from './loading.js';
import { releasePad } from './pad.js';
import {
  keysForViewer, programHasFocus, ring, runningText, runningViewer, say, setRunningViewer, takeFocus, touch,
} from './running.js';
import { overlaid, showText } from './screen_text.js';
import { isRecording, stopRecording, updateTools, videoRecording } from './tools.js';
import { isViewer } from './viewers.js';
import { pageShown, picture } from './view.js';

const $ = (id) => document.getElementById(id);
const canvas = $('canvas'); // the program's 640 x 350 page, as it shows it
const view = $('view'); // what the page shows of it, scaled
const con = $('console');
let unknown; // the name in the address that is no viewer

function setState(state, extra = {}) {
  document.body.dataset.state = state;
  if ('status' in extra) document.body.dataset.status = String(extra.status);
  else delete document.body.dataset.status;
}

const textShown = (runs) => {
  showText(runs);
  updateTools();
};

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
  const v = runningViewer();
  if (!v) return;
  stopRecording();
  releasePad();
  setRunningViewer(null);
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

// Starts viewer name, or with null shows the start page.
async function start(name) {
  await stopCurrent();
  markCurrent(name);
  showKeys(name);
  $('intro').hidden = name !== null;
  $('ended').hidden = true;
  con.textContent = '';
  textShown([]);
  padFor(name);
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
  setRunningViewer(v);
  const end = (text, state, status) => {
    finished();
    if (runningViewer() !== v) return; // replaced by another viewer
    stopRecording();
    releasePad();
    delete document.body.dataset.mode;
    delete document.body.dataset.paused;
    $('ended-text').textContent = text;
    $('ended').hidden = false;
    setState(state, { status });
    v.ended = true; // its keys and picture are gone
    // The focus that was the program's goes to Start again.
    if (programHasFocus()) takeFocus($('restart'));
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
      ringOnText: textShown,
      ringOnOpen: () => {
        document.body.dataset.mode = 'graphics';
        takeFocus(view);
        updateTools();
      },
      ringOnClose: () => {
        delete document.body.dataset.mode;
        textShown([]);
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
    if (runningViewer() === v) v.module = module;
    if (document.body.dataset.state === 'loading') {
      setState('running');
      if (document.body.dataset.mode !== 'graphics') takeFocus(con);
      updateTools();
      if (!overlaid()) say(runningText());
    }
  } catch (e) {
    console.error(e);
    end(e instanceof LoadError ? e.message : `${name} could not be started: ${e.message || e}`, 'failed');
    if (runningViewer() === v) setRunningViewer(null);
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
  viewer: () => runningViewer() && runningViewer().name,
  stats: () => (runningViewer() && runningViewer().module ? runningViewer().module.ring.stats() : null),
  recording: isRecording,
  firstFrame: null, // when the first page the program showed was drawn (ms since navigation)
  // Pages handed to the recording so far, and their times (ms from its
  // start) where the page stamps them itself.
  recorded: () => (videoRecording() ? videoRecording().frames : null),
  recordedTimes: () => (videoRecording() && videoRecording().times ? videoRecording().times.slice() : null),
  // How the picture is drawn, with which filter, and its RGBA bytes as shown.
  picture: () => ({ way: picture.way, filter: picture.filter, width: view.width, height: view.height,
    rgba: picture.read(ring()) }),
};

// In a task of its own: the modules' evaluation is one already.
setTimeout(route);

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
