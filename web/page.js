// The page: picks a viewer from the address's #name, runs its module on the
// canvas, shows its key list, and says when it has ended.

const common = [
  ['1, 2, e', 'The cursor and page keys move axis point 1, axis point 2, or the eye'],
  ['Cursor keys', 'Move it in X and Y'],
  ['Page Up, Page Down', 'Move it in Z'],
  ['< >', 'Projection plane nearer, farther'],
];
const ask = [
  ['a', 'Type a new angle of rotation, then Enter'],
  ['Space', 'Type a new step for the moves, then Enter'],
  ['h', 'The viewer\'s own help page; any key closes it'],
  ['q', 'Quit'],
];
const wireKeys = [
  ...common,
  ['z Z', 'Zoom out, in'],
  ['+', '3D red/green stereo pair, or normal projection'],
  ['d D', 'Eye distance of the stereo pair smaller, larger'],
  ['#', 'Coordinate crosses on, off'],
  ['i', 'Info panel on, off'],
  ['r', 'Reset the toroid to its start'],
  ...ask,
];
const viewers = {
  wirering: { title: 'wirering', keys: wireKeys },
  'wirering-b': { title: 'wirering-b', keys: wireKeys },
  solidring: {
    title: 'solidring',
    keys: [
      ['(start)', 'The help page comes first: any key starts the toroid'],
      ...common,
      ['- +', 'Zoom out, in'],
      ['x', 'Axis on, off'],
      ['i', 'Info panel on, off'],
      ['r', 'Reset the toroid to its start'],
      ...ask,
    ],
  },
};

const $ = (id) => document.getElementById(id);
const canvas = $('canvas');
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
}

$('keys-button').addEventListener('click', (e) => {
  const aside = $('keys');
  aside.hidden = !aside.hidden;
  document.body.classList.toggle('keys-open', !aside.hidden);
  e.currentTarget.setAttribute('aria-expanded', String(!aside.hidden));
  e.currentTarget.blur(); // Space and Enter belong to the viewer
});

async function driverFile() {
  // Served beside the programs; a missing one is the program's to report.
  const r = await fetch('RINGGFX.DRV', { cache: 'no-cache' });
  return r.ok ? new Uint8Array(await r.arrayBuffer()) : null;
}

async function stopCurrent() {
  if (!current) return;
  const v = current;
  current = null;
  if (v.module) v.module.ring.stop();
  await v.done;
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
    delete document.body.dataset.mode;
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

// For tests and the curious: the running viewer's counters.
window.ringPage = {
  viewer: () => current && current.name,
  stats: () => (current && current.module ? current.module.ring.stats() : null),
};

route();
