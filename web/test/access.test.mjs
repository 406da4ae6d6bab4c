// The page for keyboard and screen-reader users: the keys' way between the
// picture and the controls, the programs' own text in the accessibility
// tree, names that are no viewer, a picture that keeps its size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { browserForTests, framesLater, needs, openViewer, press, settled } from './harness.mjs';

const b = browserForTests('access');

// What the page holds of the screen's text, its status and the picture's name.
const reading = (page) => page.evaluate(() => {
  const lines = (id) => (document.getElementById(id).hidden ? []
    : [...document.querySelectorAll(`#${id} li`)].map((l) => l.textContent));
  return { help: lines('help-text'), prompt: lines('prompt-text'), panel: lines('panel-text'),
    status: document.getElementById('status').textContent, name: document.getElementById('view').getAttribute('aria-label'),
    focus: document.activeElement.id };
});
const taken = (page) => page.evaluate(() => window.ringPage.stats().taken.length);

async function shiftTab(page) {
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
}

test('the keyboard: the picture has it, Tab and Shift+Tab move to the controls and back, a control takes Space and Enter', async () => {
  const page = await openViewer(b.context, b.base, 'wirering');
  await settled(page);
  let r = await reading(page);
  assert.equal(r.focus, 'view');
  assert.match(r.status, /Tab or Shift\+Tab leaves the picture/);
  const n0 = await taken(page);
  // Back through the header to the Keys button, none of it the program's.
  for (let i = 0; i < 12 && (await reading(page)).focus !== 'keys-button'; ++i) await shiftTab(page);
  assert.equal((await reading(page)).focus, 'keys-button');
  assert.notEqual(await page.$eval('#keys-button', (e) => getComputedStyle(e).outlineStyle), 'none', 'the focus shows');
  await page.keyboard.press(' ');
  assert.equal(await page.$eval('#keys-button', (e) => e.getAttribute('aria-expanded')), 'true');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#keys-button', (e) => e.getAttribute('aria-expanded')), 'false');
  for (let i = 0; i < 12 && (await reading(page)).focus !== 'pause-button'; ++i) await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.paused === 'true');
  assert.match((await reading(page)).name, /^The screen of wirering, paused: /);
  await page.keyboard.press(' '); // Go on
  await page.waitForFunction(() => !document.body.dataset.paused);
  assert.equal(await taken(page), n0, 'the program got none of these keys');
  // On to the picture again: its keys are the program's.
  for (let i = 0; i < 12 && (await reading(page)).focus !== 'view'; ++i) await page.keyboard.press('Tab');
  assert.equal((await reading(page)).focus, 'view');
  await press(page, ['i']);
  await settled(page);
  assert.equal(await taken(page), n0 + 1);
  assert.deepEqual((await reading(page)).panel, [], 'i turned the panel off');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the programs\' text: the panel, the help page and a prompt with its answer, told as they open and close', async () => {
  const page = await openViewer(b.context, b.base, 'wirering');
  await settled(page);
  let r = await reading(page);
  assert.deepEqual(r.panel.slice(0, 2), ['Mode : Eye', 'Eye X : 40']);
  assert.ok(r.panel.includes('Step : 10'), r.panel.join('|'));
  assert.deepEqual([r.help, r.prompt], [[], []]);
  await press(page, ['h']);
  await settled(page);
  r = await reading(page);
  assert.match(r.help[0], /^Helppage/);
  assert.ok(r.help.includes('q : Quit!'), r.help.join('|'));
  assert.match(r.status, /wirering shows its help page: any key closes it/);
  assert.match(r.name, /: its help page$/);
  await press(page, ['x']);
  await settled(page);
  r = await reading(page);
  assert.deepEqual(r.help, []);
  assert.match(r.status, /^The help page is closed/);
  // A prompt: what is typed, Backspace too, is in its line and the picture's name.
  await press(page, [' ', '2', '5', 'Backspace', '0']);
  await settled(page);
  r = await reading(page);
  assert.deepEqual(r.prompt, ['Enter new step (10.000000): 20']);
  assert.match(r.status, /wirering asks: .Enter new step \(10\.000000\):/);
  assert.match(r.name, /it asks: Enter new step \(10\.000000\): 20$/);
  await press(page, ['Enter']);
  await settled(page);
  r = await reading(page);
  assert.deepEqual(r.prompt, []);
  assert.match(r.status, /^The prompt is closed/);
  assert.ok(r.panel.includes('Step : 20'), r.panel.join('|'));
  // The panel on request, by its key and by its button; not at every frame.
  const altP = async () => {
    await page.keyboard.down('Alt');
    await page.keyboard.press('p');
    await page.keyboard.up('Alt');
  };
  for (const ask of [altP, () => page.click('#read-button')]) {
    await page.evaluate(() => (document.getElementById('status').textContent = ''));
    await ask();
    await page.waitForFunction(() => /^Info panel: /.test(document.getElementById('status').textContent));
    assert.match((await reading(page)).status, /^Info panel: Mode : Eye; Eye X : 40; .*Step : 20\.$/);
  }
  const n = await taken(page);
  await press(page, ['i']);
  await settled(page);
  await page.click('#read-button');
  await page.waitForFunction(() => /no info panel/.test(document.getElementById('status').textContent));
  assert.equal(await taken(page), n + 1, 'the panel key and button gave the program nothing');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('solidring starts on its help page, in the tree and in the picture\'s name', async () => {
  const page = await openViewer(b.context, b.base, 'solidring');
  await settled(page);
  const r = await reading(page);
  assert.match(r.help[0], /^Helppage/);
  assert.match(r.name, /^The screen of solidring: its help page$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a name that is no viewer gives the start page and says so', async () => {
  const page = await openViewer(b.context, b.base, 'wirering');
  for (const name of ['constructor', '__proto__', 'toString', 'hasOwnProperty', 'no%20such', 'x'.repeat(60)]) {
    await page.evaluate((n) => (location.hash = `#${n}`), name);
    await page.waitForFunction(() => document.body.dataset.state === 'idle' && /^There is no viewer/.test(document.getElementById('status').textContent));
    const shown = decodeURIComponent(name).slice(0, 40);
    assert.ok((await reading(page)).status.includes(`\u201c${shown}`), name);
    assert.equal(await page.evaluate(() => window.ringPage.viewer()), null, name);
    assert.equal(await page.$eval('#intro', (e) => e.hidden), false, name);
    await page.evaluate(() => (location.hash = '#wirering'));
    await page.waitForFunction(() => document.body.dataset.state === 'running');
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a steady picture: the screen keeps its size whatever the status line says', async (t) => {
  for (const viewport of [{ width: 360, height: 740 }, { width: 740, height: 360 }, { width: 1280, height: 800 }]) {
    const touch = viewport.width < 1000;
    if (touch && needs('touch').skip) {
      t.diagnostic(`${viewport.width}x${viewport.height} not tried: ${needs('touch').skip}`);
      continue;
    }
    const context = await b.newContext({ viewport, hasTouch: touch, isMobile: touch, deviceScaleFactor: 3 });
    const page = await openViewer(context, b.base, 'wirering');
    await settled(page);
    const sizes = [];
    for (const text of ['Saved.', 'wirering is paused: Go on or any pad key goes on.',
      'Recording wirering-0001.webm: Stop ends it. '.repeat(3), 'A long message. '.repeat(40)]) {
      await page.evaluate((t) => (document.getElementById('status').textContent = t), text);
      await framesLater(page);
      sizes.push(await page.$eval('#view', (v) => `${v.getBoundingClientRect().width}x${v.getBoundingClientRect().height} ${v.width}x${v.height}`));
    }
    assert.equal(new Set(sizes).size, 1, `${viewport.width}x${viewport.height}: ${sizes.join(', ')}`);
    await context.close();
  }
});

test('a recording keeps its first frame\'s size when the window changes; the view takes the new one after it', async () => {
  const page = await openViewer(b.context, b.base, 'wirering');
  await settled(page);
  const size = () => page.$eval('#view', (v) => `${v.width}x${v.height}`);
  const resize = (page.setViewportSize || page.setViewport).bind(page);
  await page.click('#rec-button');
  await page.waitForFunction(() => window.ringPage.recording());
  const first = await size();
  await resize({ width: 900, height: 700 });
  await framesLater(page);
  // Pages shown (and so recorded) after the change of size.
  const shown = await page.evaluate(() => window.ringPage.stats().shown);
  await page.waitForFunction((n) => window.ringPage.stats().shown > n + 5, shown);
  assert.equal(await size(), first, 'while recording');
  await page.click('#rec-button');
  await page.waitForFunction((f) => !window.ringPage.recording() && document.getElementById('view').width + 'x' +
    document.getElementById('view').height !== f, first);
  await resize({ width: 1100, height: 820 }); // the harness's own size again
  await page.close();
});

test('touch: the pad waits for a viewer, the intro scrolls, the status names buttons', needs('touch'), async () => {
  const context = await b.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  const page = await context.newPage();
  await page.goto(`${b.base}/`);
  await page.waitForFunction(() => document.body.dataset.laid === 'true');
  assert.equal(await page.$eval('#pad', (p) => p.hidden), true, 'no pad on the start page');
  // The intro is cut by the screen: it can be scrolled by the keyboard too.
  assert.ok(await page.$eval('#intro', (e) => e.scrollHeight > e.clientHeight + 20));
  await page.focus('#intro');
  await page.keyboard.press('PageDown');
  await page.waitForFunction(() => document.getElementById('intro').scrollTop > 0);
  await page.evaluate(() => (location.hash = '#wirering'));
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.equal(await page.$eval('#pad', (p) => p.hidden), false, 'the pad with a viewer');
  const r = await reading(page);
  assert.match(r.status, /the pad's Help shows its keys, Quit ends it/);
  assert.doesNotMatch(r.status, /\bh shows|Tab/);
  await context.close();
});

// The start page's intro says how to work a viewer with what the screen has.
for (const [where, options, names, never] of [
  ['a touch screen', { viewport: { width: 360, height: 640 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 },
    /Help shows what each does, Quit ends it, and a finger dragged on the picture gives the arrow keys\. Pad hides/,
    /\bh shows|\bq ends|\bTab\b|keyboard/],
  ['a keyboard', null, /h shows its own key list, q ends it, Tab and Shift\+Tab move to the page's controls/,
    /Help shows|finger/],
]) {
  test(`the intro names what ${where} has`, options ? needs('touch') : {}, async () => {
    const context = options ? await b.newContext(options) : b.context;
    const page = await context.newPage();
    await page.goto(`${b.base}/`);
    await page.waitForFunction(() => document.body.dataset.laid === 'true');
    // What is shown is also what a screen reader reads: the other words are not displayed.
    const shown = (await page.$eval('#intro', (e) => e.innerText)).replace(/\s+/g, ' ');
    assert.match(shown, names);
    assert.doesNotMatch(shown, never);
    assert.equal(await page.$$eval('#intro p', (ps) => ps.filter((p) => getComputedStyle(p).display !== 'none').length), 2);
    if (options) await context.close();
    else await page.close();
  });
}

test('the pad from the keyboard: one stop for Tab, the arrows move in it, Enter and Space press its keys', async () => {
  const page = await openViewer(b.context, b.base, 'wirering');
  await page.click('#pad-button');
  await page.keyboard.press('Tab'); // from the picture, which has the focus again after the click
  const focused = () => page.evaluate(() => document.activeElement.dataset.key);
  assert.equal(await focused(), '1');
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowRight');
  assert.equal(await focused(), '2');
  await page.keyboard.press(' ');
  await page.keyboard.press('End');
  assert.equal(await focused(), 'Enter');
  await page.keyboard.press('Home');
  await page.waitForFunction(() => window.ringPage.stats().taken.length >= 2);
  const web = await settled(page);
  assert.deepEqual(web.taken.map(([, c]) => c), [49, 50], 'the program got the pad\'s 1 and 2, not the arrows');
  assert.equal(await page.$$eval('#pad .padkey[tabindex="0"]', (k) => k.length), 1);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a phone on its side: the key list scrolls from the keyboard', needs('touch'), async () => {
  const context = await b.newContext({ viewport: { width: 740, height: 360 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  const page = await openViewer(context, b.base, 'wirering');
  await page.click('#keys-button');
  assert.ok(await page.$eval('#keys', (k) => k.scrollHeight > k.clientHeight * 2), 'the list is longer than its box');
  await page.focus('#keys');
  for (const key of ['PageDown', 'ArrowDown']) {
    const before = await page.$eval('#keys', (k) => k.scrollTop);
    await page.keyboard.press(key);
    await page.waitForFunction((y) => document.getElementById('keys').scrollTop > y, before);
  }
  assert.notEqual(await page.$eval('#keys', (e) => getComputedStyle(e).outlineStyle), 'none', 'the focus shows');
  await context.close();
});

test('the end: Start again has the focus; without WebCodecs or MediaRecorder Record still records the pages', async () => {
  const page = await openViewer(b.context, b.base, 'wirering');
  await press(page, ['q']);
  await page.waitForFunction(() => document.body.dataset.state === 'ended');
  assert.equal((await reading(page)).focus, 'restart');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'running' && document.activeElement.id === 'view');
  await page.close();
  const bare = await b.context.newPage();
  // Before the page's scripts: a browser with neither WebCodecs nor MediaRecorder.
  const early = (bare.addInitScript || bare.evaluateOnNewDocument).bind(bare);
  await early(() => {
    for (const n of ['VideoEncoder', 'VideoFrame', 'MediaRecorder']) delete window[n];
  });
  await bare.goto(`${b.base}/#wirering`);
  await bare.waitForFunction(() => document.body.dataset.state === 'running' && document.body.dataset.mode === 'graphics');
  assert.equal(await bare.$eval('#rec-button', (e) => e.disabled), false);
  await bare.click('#rec-button');
  await bare.waitForFunction(() => window.ringPage.recording());
  await bare.waitForFunction(() => window.ringPage.stats().shown > 5);
  await bare.click('#rec-button');
  await bare.waitForFunction(() => /^Saved wirering-\d+\.gif/.test(document.getElementById('status').textContent));
  await bare.close();
});
