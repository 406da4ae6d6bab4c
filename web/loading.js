// Loading what a viewer needs (its module, its WebAssembly, the driver file)
// and the page's picture library, each failure told in words a person can act on.

// A failure to load, with the text the page shows.
export class LoadError extends Error {}

const rebuild = 'Reload the page; if that does not help, the site is incomplete: build it again with web/build.sh.';

function unreachable(file) {
  return new LoadError(`${file} could not be loaded: the network is off or the server does not answer. ` +
    'Check the connection and reload the page.');
}

async function fetchOk(file) {
  let r;
  try {
    r = await fetch(file);
  } catch {
    throw unreachable(file);
  }
  if (!r.ok) throw new LoadError(`${file} could not be loaded (the server answered ${r.status} ${r.statusText}). ${rebuild}`);
  return r;
}

export function hasWebAssembly() {
  return typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function';
}
export const noWebAssembly = 'This browser cannot run WebAssembly, which the viewers are built as. ' +
  'Open the page in a current Firefox, Chrome, Edge or Safari, or turn WebAssembly back on where it was turned off.';

// Each program's WebAssembly compiled once (while it downloads where the
// server names its type) and kept: a viewer started again instantiates it
// anew, without a fetch and without another copy of its code.
const compiled = new Map();

async function compile(name, response) {
  const file = `${name}.wasm`;
  const r = await response;
  try {
    if (WebAssembly.compileStreaming && r.headers.get('content-type') === 'application/wasm')
      return await WebAssembly.compileStreaming(r);
    return await WebAssembly.compile(await r.arrayBuffer());
  } catch (e) {
    if (e instanceof WebAssembly.CompileError)
      throw new LoadError(`${file} is damaged: the browser cannot read it as a program. ${rebuild}`);
    if (e instanceof TypeError) throw unreachable(file);
    throw e;
  }
}

function compiledViewer(name) {
  if (!compiled.has(name)) {
    const m = compile(name, fetchOk(`${name}.wasm`));
    m.catch(() => compiled.delete(name)); // tried again next time
    compiled.set(name, m);
  }
  return compiled.get(name);
}

async function instantiate(name, module, imports) {
  try {
    return await WebAssembly.instantiate(await module, imports);
  } catch (e) {
    if (e instanceof WebAssembly.LinkError)
      throw new LoadError(`${name}.wasm does not belong with ${name}.js: the two come from different builds. ${rebuild}`);
    throw e;
  }
}

// Starts viewer `name` with the module options given; resolves to its
// module, or fails with a LoadError.
export async function loadViewer(name, options) {
  if (!hasWebAssembly()) throw new LoadError(noWebAssembly);
  let failed;
  const failure = new Promise((_, fail) => (failed = fail));
  // Fetched at once, beside the module's script.
  // Beside the page, or in scalar/ without WebAssembly SIMD (index.html
  // chose).
  const dir = window.ringProgramDir || '';
  const wasm = compiledViewer(`${dir}${name}`);
  wasm.catch(() => {}); // told when the module asks for it
  let createViewer;
  try {
    ({ default: createViewer } = await import(`./${dir}${name}.js`));
  } catch {
    throw new LoadError(`The viewer's script ${dir}${name}.js could not be loaded. ${rebuild}`);
  }
  const module = createViewer({
    ...options,
    instantiateWasm(imports, receive) {
      instantiate(`${dir}${name}`, wasm, imports).then((instance) => wasm.then((m) => receive(instance, m)), failed);
      return {};
    },
  });
  return Promise.race([module, failure]);
}
