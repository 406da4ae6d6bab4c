// The page's side of the canvas host, inside each viewer's module: the canvas,
// the text console, the waits the program yields in, the keyboard and the
// pointer. The page passes ringCanvas, ringConsole, ringDriverFile, the
// element that shows the picture (ringPointerTarget) and the ringOn* calls.
Module.ring = (() => {
  const canvas = Module.ringCanvas;
  const ctx = canvas.getContext('2d', { alpha: false });
  const con = Module.ringConsole;
  const keyTarget = Module.ringKeyTarget || window;
  const encoder = new TextEncoder();
  let image = null; // an ImageData over the host's pixels, made once
  let scaled = null; // the same over the last scaled picture
  let wakeKey = null; // ends the program's wait for a key
  let wakeFrame = null; // ends its wait for an animation frame
  let shown = 0;
  const taken = []; // [pages shown, codes...] of each key the program took
  let waiting = false;
  let ended = false;

  // A string into the host's key buffer, NUL-terminated, cut to fit.
  function put(text, ptr, cap) {
    const r = encoder.encodeInto(text, HEAPU8.subarray(ptr, ptr + cap - 1));
    HEAPU8[ptr + r.written] = 0;
  }

  // Pause holds the program as the window does: no more frames until another
  // key, which is not passed on.
  let paused = false;
  let heldFrame = null; // the animation frame the program waits for, held back
  function release() {
    paused = false;
    if (Module.ringOnPause) Module.ringOnPause(false);
    if (heldFrame) {
      const f = heldFrame;
      heldFrame = null;
      requestAnimationFrame(f);
    }
  }

  // A key as a KeyboardEvent names it (key, code, modifier bits 1 Shift,
  // 2 Ctrl, 4 Alt, 8 Meta, 16 AltGraph): the keyboard's and the on-screen
  // pad's one way into the program. True when the page keeps it from the
  // browser.
  function key(name, code, mods) {
    if (ended) return false;
    if (!paused && name === 'Pause') {
      paused = true;
      if (Module.ringOnPause) Module.ringOnPause(true);
      return true;
    }
    const buf = Module._ring_web_key_buffer();
    put(name, buf, 32);
    put(code, buf + 32, 32);
    if (paused) {
      if (['Shift', 'Control', 'Alt', 'AltGraph', 'Meta'].includes(name)) return false;
      // Any other key ends the pause; the browser keeps what is its own.
      release();
      return name === 'Pause' || Module._ring_web_key_is_program(mods) === 1;
    }
    if (!Module._ring_web_key(mods)) return false; // the browser's
    if (wakeKey) wakeKey();
    return true;
  }

  // Pointer events on the picture, as fractions of it, for the host's
  // pointer: a drag moves the point, the wheel and a pinch as their keys.
  // While the program waits for a key, or is paused, they give nothing.
  const pointerTarget = Module.ringPointerTarget || null;
  const held = new Set(); // pointers that went down on the picture
  function at(e) {
    const r = pointerTarget.getBoundingClientRect();
    return [(e.clientX - r.left) / r.width, (e.clientY - r.top) / r.height];
  }
  const idle = () => ended || waiting || paused;
  function onPointerDown(e) {
    if (idle() || (e.pointerType === 'mouse' && e.button !== 0)) return;
    const [x, y] = at(e);
    if (!Module._ring_web_pointer(0, e.pointerId, x, y)) return;
    held.add(e.pointerId);
    pointerTarget.setPointerCapture(e.pointerId);
  }
  function onPointerMove(e) {
    if (!held.has(e.pointerId)) return;
    const [x, y] = at(e);
    if (!idle()) {
      Module._ring_web_pointer(1, e.pointerId, x, y);
      return;
    }
    // What the hand did while the program waited counts for nothing: the
    // drag goes on from here.
    Module._ring_web_pointer(2, e.pointerId, 0, 0);
    Module._ring_web_pointer(0, e.pointerId, x, y);
  }
  function onPointerUp(e) {
    if (!held.delete(e.pointerId) || ended) return;
    Module._ring_web_pointer(2, e.pointerId, 0, 0);
  }
  function onWheel(e) {
    if (ended) return;
    e.preventDefault(); // the picture's wheel is the program's, not the page's scroll
    if (idle()) return;
    // Lines and pages as notches; pixels as a wheel gives about 100 a notch.
    const notches = e.deltaMode === 0 ? -e.deltaY / 100 : e.deltaMode === 1 ? -e.deltaY / 3 : -e.deltaY;
    Module._ring_web_pointer(e.ctrlKey ? 5 : 4, 0, notches, 0);
  }
  // (Pairs, not destructured: the build's minifier cannot read that in a loop.)
  const pointerEvents = [['pointerdown', onPointerDown], ['pointermove', onPointerMove], ['pointerup', onPointerUp],
    ['pointercancel', onPointerUp], ['wheel', onWheel]];

  // The page says which keys are the program's (Module.ringKeyFilter): those
  // that come while the picture has the focus, not Tab.
  function onKeyDown(e) {
    if (ended || e.isComposing) return;
    if (Module.ringKeyFilter && !Module.ringKeyFilter(e)) return;
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.metaKey ? 8 : 0) | (e.getModifierState('AltGraph') ? 16 : 0);
    if (!key(e.key, e.code, mods)) return;
    e.preventDefault();
    e.stopPropagation();
  }

  Module.preRun = [].concat(Module.preRun || [], () => {
    // Where initgraph looks when BGIPATH is not set: the current directory.
    if (Module.ringDriverFile) {
      const cwd = FS.cwd();
      FS.writeFile((cwd.endsWith('/') ? cwd : cwd + '/') + 'RINGGFX.DRV', Module.ringDriverFile);
    }
    keyTarget.addEventListener('keydown', onKeyDown, true);
    if (pointerTarget)
      for (const e of pointerEvents) pointerTarget.addEventListener(e[0], e[1], { passive: false });
  });

  function finish() {
    ended = true;
    paused = false;
    heldFrame = null;
    keyTarget.removeEventListener('keydown', onKeyDown, true);
    if (pointerTarget)
      for (const e of pointerEvents) pointerTarget.removeEventListener(e[0], e[1], { passive: false });
    held.clear();
  }

  const prevAbort = Module.onAbort;
  Module.onAbort = (what) => {
    finish();
    if (prevAbort) prevAbort(what);
  };

  return {
    open() {
      image = null;
      if (Module.ringOnOpen) Module.ringOnOpen();
    },
    close() {
      if (Module.ringOnClose) Module.ringOnClose();
    },
    // at: the page's time on the emulated display (performance.now's clock).
    show(ptr, at) {
      // Memory that grew leaves the old view empty.
      if (!image || image.data.buffer !== HEAPU8.buffer)
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, 640 * 350 * 4), 640, 350);
      ctx.putImageData(image, 0, 0);
      ++shown;
      if (Module.ringOnShow) Module.ringOnShow(at);
    },
    // The page on view through the window's scaler at w x h (filter 0 sharp,
    // 1 nearest, 2 integer) as an ImageData over the module's memory, valid
    // until the next call; null before the first page.
    scale(filter, w, h) {
      const ptr = Module._ring_web_scale(filter, w, h);
      if (!ptr) return null;
      if (!scaled || scaled.data.buffer !== HEAPU8.buffer || scaled.data.byteOffset !== ptr ||
          scaled.width !== w || scaled.height !== h)
        scaled = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
      return scaled;
    },
    // The text on the page on view, as the emulated PC drew it: a line per
    // run, "kind x y text" (D a frame's, O drawn over the page on view,
    // C console cells).
    text(ptr, n) {
      if (!Module.ringOnText) return;
      const runs = [];
      let line = '';
      for (const b of HEAPU8.subarray(ptr, ptr + n)) {
        if (b !== 10) {
          line += String.fromCharCode(b);
          continue;
        }
        const m = /^([DOC]) (-?\d+) (-?\d+) (.*)$/s.exec(line);
        if (m) runs.push({ kind: m[1], x: Number(m[2]), y: Number(m[3]), text: m[4] });
        line = '';
      }
      Module.ringOnText(runs);
    },
    write(ptr, n) {
      let text = con.textContent;
      for (const b of HEAPU8.subarray(ptr, ptr + n)) {
        if (b === 8) text = text.slice(0, -1);
        else if (b === 10 || b >= 32) text += String.fromCharCode(b);
      }
      con.textContent = text;
    },
    nextFrame() {
      return new Promise((resolve) => {
        const done = (t) => {
          if (wakeFrame !== done) return;
          wakeFrame = null;
          resolve(t);
        };
        wakeFrame = done;
        if (paused) heldFrame = done;
        else requestAnimationFrame(done);
      });
    },
    // Resolves in a later task of the browser's, ahead of others where it
    // can say so.
    yieldTask() {
      if (globalThis.scheduler && scheduler.yield) return scheduler.yield();
      return new Promise((resolve) => {
        const c = new MessageChannel();
        c.port1.onmessage = () => resolve();
        c.port2.postMessage(0);
      });
    },
    waitKey() {
      waiting = true;
      return new Promise((resolve) => {
        wakeKey = () => {
          wakeKey = null;
          waiting = false;
          resolve();
        };
      });
    },
    taken(c0, c1, n) {
      if (taken.length < 10000) taken.push(n === 2 ? [shown, c0, c1] : [shown, c0]);
    },
    end(status) {
      finish();
      if (Module.ringOnEnd) Module.ringOnEnd(status);
    },
    key,
    paused: () => paused,
    // The scaler's plan for w x h: { x, y, w, h } of the picture and its
    // column and row tables { xIndex, xWeight, yIndex, yWeight } (copies).
    scalePlan(filter, w, h) {
      const at = Module._ring_web_scale_plan(filter, w, h);
      if (!at) return null;
      const v = HEAP32.subarray(at >> 2, (at >> 2) + 8);
      const table = (ptr, n) => HEAP32.slice(ptr >> 2, (ptr >> 2) + n);
      return { x: v[0], y: v[1], w: v[2], h: v[3], xIndex: table(v[4], v[2]), xWeight: table(v[5], v[2]),
        yIndex: table(v[6], v[3]), yWeight: table(v[7], v[3]) };
    },
    // The page on view without a copy: colour numbers and 16 words
    // 0x00RRGGBB over the module's memory, or null while none is shown.
    page() {
      const at = Module._ring_web_picture();
      const n = 640 * 350;
      if (HEAP32[(at + n + 64) >> 2] === 0) return null;
      return { indices: HEAPU8.subarray(at, at + n), rgb: HEAPU32.subarray((at + n) >> 2, ((at + n) >> 2) + 16) };
    },
    // The page on view as colour numbers and its 16 colours [r, g, b], or
    // null while none is shown.
    picture() {
      if (ended) return null;
      const at = Module._ring_web_picture();
      const n = 640 * 350;
      if (HEAP32[(at + n + 64) >> 2] === 0) return null;
      const palette = [];
      for (let i = 0; i < 16; ++i) {
        const v = HEAPU32[(at + n + 4 * i) >> 2];
        palette.push([(v >> 16) & 255, (v >> 8) & 255, v & 255]);
      }
      return { indices: HEAPU8.slice(at, at + n), palette };
    },
    // A recording of the pages as the window makes it, a GIF file written in
    // the module's memory as each page is shown: true when it started.
    startRecording() {
      return Module._ring_web_record_start(performance.now() / 1000) === 1;
    },
    // Ends it now: { bytes, frames, centiseconds, cut (it stopped by itself
    // at its size limit) }, bytes null when no frame was written.
    stopRecording() {
      const at = Module._ring_web_record_stop(performance.now() / 1000) >> 3;
      const [frames, centiseconds, , cut] = HEAPF64.subarray(at, at + 4);
      let bytes = null;
      try {
        bytes = FS.readFile('/recording.gif');
        FS.unlink('/recording.gif');
      } catch {}
      return { bytes, frames, centiseconds, cut: cut === 1 };
    },
    // The page ends the program, as closing the window does.
    stop() {
      if (ended) return;
      Module._ring_web_stop();
      if (wakeKey) wakeKey();
      if (wakeFrame) wakeFrame(performance.now());
    },
    // Shown pages, pages since the program last found no key left to read,
    // keys it has not taken yet, whether it waits for one, and the keys it took (with the
    // pages shown before each), so that a test can replay them natively.
    stats() {
      return {
        shown,
        taken: taken.slice(),
        quiet: ended ? 0 : Module._ring_web_quiet_frames(),
        pending: ended ? 0 : Module._ring_web_keys_pending(),
        waiting,
        ended,
      };
    },
  };
})();
