// Writes a page file of the site from its source with the viewers of
// viewers.js filled in: the start page's links and lines, the names and
// modules it preloads, and the web app's shortcuts.
// Usage: node fill_viewers.mjs VIEWERS_JS SOURCE OUTPUT
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, posix } from 'node:path';
import { siteViewers } from './site_viewers.mjs';

const [viewersJs, source, output] = process.argv.slice(2);
const { viewers } = await siteViewers(viewersJs);

// The modules that the site's page.js imports, at any depth (not those it
// loads on demand), for the start page to ask for at once rather than one
// import after another.
function pageModules(site) {
  const found = [];
  const visit = (file) => {
    const text = readFileSync(join(site, file), 'utf8');
    for (const [, path] of text.matchAll(/^(?:import|export)\b[^;'"]*?\bfrom\s+'(\.{1,2}\/[^']+)'/gm)) {
      const module = posix.normalize(posix.join(posix.dirname(file), path));
      if (!found.includes(module)) {
        found.push(module);
        visit(module);
      }
    }
  };
  visit('page.js');
  return found;
}
const names = Object.keys(viewers);
const missing = names.filter((n) => !viewers[n]);
if (missing.length) throw new Error(`${missing.join(', ')}: no entry in the page_keys.js of the viewer's folder`);

const icon = (name) => ({ src: `icons/${name}-128.png`, sizes: '128x128', type: 'image/png' });
const fills = {
  '@VIEWER_NAMES@': JSON.stringify(names),
  // The site's own icon: the list's first viewer's.
  '@VIEWER_FIRST@': names[0],
  '@PAGE_MODULES@': JSON.stringify(pageModules(dirname(viewersJs))),
  '@VIEWER_LINKS@': names.map((n) => `<a href="#${n}" data-viewer="${n}">${viewers[n].title}</a>`).join('\n    '),
  '@VIEWER_INTRO@': names.map((n) => `<li><a href="#${n}">${viewers[n].title}</a>: ${viewers[n].intro}</li>`)
    .join('\n          '),
  '"@VIEWER_SHORTCUTS@"': JSON.stringify(names.map((n) => ({ name: viewers[n].title, url: `./#${n}`, icons: [icon(n)] })),
    null, 2).replace(/\n/g, '\n  '),
};
let text = readFileSync(source, 'utf8');
for (const [mark, value] of Object.entries(fills)) text = text.split(mark).join(value);
if (/@(VIEWER|PAGE)_[A-Z]+@/.test(text)) throw new Error(`${source}: a mark is left that nothing fills`);
writeFileSync(output, text);
