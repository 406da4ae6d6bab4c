// The page's side of the canvas host, inside each viewer's module: the canvas,
// the text console, the waits the program yields in, and the keyboard. The
// page passes ringCanvas, ringConsole, ringDriverFile and the ringOn* calls.
Module.ring = (() => {
  const canvas = Module.ringCanvas;
  const ctx = canvas.getContext('2d', { alpha: false });
  const con = Module.ringConsole;
  const keyTarget = Module.ringKeyTarget || window;
  const encoder = new TextEncoder();
  let image = null; // an ImageData over the host's pixels, made once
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

  function onKeyDown(e) {
    if (ended || e.isComposing) return;
    const buf = Module._ring_web_key_buffer();
    put(e.key, buf, 32);
    put(e.code, buf + 32, 32);
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.metaKey ? 8 : 0) | (e.getModifierState('AltGraph') ? 16 : 0);
    if (!Module._ring_web_key(mods)) return; // the browser's
    e.preventDefault();
    e.stopPropagation();
    if (wakeKey) wakeKey();
  }

  Module.preRun = [].concat(Module.preRun || [], () => {
    // Where initgraph looks when BGIPATH is not set: the current directory.
    if (Module.ringDriverFile) {
      const cwd = FS.cwd();
      FS.writeFile((cwd.endsWith('/') ? cwd : cwd + '/') + 'RINGGFX.DRV', Module.ringDriverFile);
    }
    keyTarget.addEventListener('keydown', onKeyDown, true);
  });

  function finish() {
    ended = true;
    keyTarget.removeEventListener('keydown', onKeyDown, true);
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
    show(ptr) {
      if (!image) image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, 640 * 350 * 4), 640, 350);
      ctx.putImageData(image, 0, 0);
      ++shown;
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
        requestAnimationFrame(done);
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
