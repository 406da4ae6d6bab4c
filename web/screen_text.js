// What the program wrote on the page on view, as the emulated PC drew it
// (module_pre.js), as text for screen readers: a frame's text is the info
// panel, text drawn over the page on view is the help page, console cells
// are a prompt and its answer. The picture's name says what it shows.
import { inGraphics, runningText, runningViewer, say, sayAgain, touch } from './running.js';
import { viewers } from './viewers.js';

const $ = (id) => document.getElementById(id);
let onView = { panel: [], help: [], prompt: [] };

// Whether the program shows its help page or asks for a number now.
export const overlaid = () => onView.help.length > 0 || onView.prompt.length > 0;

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

// The page's text runs now: shown in the accessibility tree, and a help page
// or a prompt told as it opens and closes.
export function showText(runs) {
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
  const current = runningViewer();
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
}

// The panel read out on request (Alt+P, Read panel), never at every frame.
export function readPanel() {
  if (!inGraphics()) return;
  sayAgain(onView.panel.length ? `Info panel: ${onView.panel.join('; ')}.`
    : `${runningViewer().name} shows no info panel now${touch ? '' : ': i shows it'}.`);
}

// The picture's name: what it shows now.
export function screenName() {
  const current = runningViewer();
  if (!current) return 'The viewers\' screen: no viewer is running';
  const name = current.name;
  if (current.ended) return `The screen of ${name}: it has ended`;
  if (!current.module) return `The screen of ${name}: loading`;
  if (document.body.dataset.mode !== 'graphics') return `The screen of ${name}: text`;
  const what = onView.prompt.length ? `it asks: ${onView.prompt.join(' ')}`
    : onView.help.length ? 'its help page' : viewers[name].shows;
  return `The screen of ${name}${document.body.dataset.paused ? ', paused' : ''}: ${what}`;
}
