// The picture on the page: the viewer's page scaled into the visible canvas
// at the screen's own pixels with one of the window's filters, by the
// window's scaler in the module (put with putImageData) or by a WebGL shader
// that mixes with the scaler's own tables.

export const filters = ['sharp', 'nearest', 'integer'];
const FILTER_SLOT = 'ring-filter';

// The filter kept across visits; sharp where none was chosen or storage is
// closed.
export function savedFilter() {
  try {
    const f = localStorage.getItem(FILTER_SLOT);
    if (filters.includes(f)) return f;
  } catch {}
  return 'sharp';
}

export function saveFilter(f) {
  try {
    localStorage.setItem(FILTER_SLOT, f);
  } catch {}
}

// The scaler in the module into a 2D canvas.
function scalerWay(view) {
  const ctx = view.getContext('2d', { alpha: false });
  if (!ctx) return null;
  return {
    name: 'wasm',
    draw(ring, filter) {
      const image = ring.scale(filter, view.width, view.height);
      if (!image) return false;
      ctx.putImageData(image, 0, 0);
      this.pixels = image;
      return true;
    },
    pixels: null, // the ImageData last put, while it is the module's
    // The canvas's RGBA bytes, as shown.
    read: () => ctx.getImageData(0, 0, view.width, view.height).data,
  };
}

const VERTEX = `#version 300 es
in vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;

// Each output pixel as the scaler makes it: its column's source pixel i and
// weight, the same for its row, the palette's colours mixed in integers as
// the scaler rounds (columns first, then rows). Around the picture: black.
const FRAGMENT = `#version 300 es
precision highp float;
precision highp int;
precision highp usampler2D;
precision highp isampler2D;
uniform usampler2D page;
uniform isampler2D columns;
uniform isampler2D rows;
uniform ivec3 palette[16];
uniform ivec4 picture;
uniform int height;
out vec4 colour;
ivec3 at(int x, int y) { return palette[texelFetch(page, ivec2(x, y), 0).r & 15u]; }
ivec3 mixed(ivec3 a, ivec3 b, int w) { return (a * (256 - w) + b * w + 128) >> 8; }
ivec3 row(ivec2 col, int y) {
  ivec3 c = at(col.x, y);
  return col.y == 0 ? c : mixed(c, at(col.x + 1, y), col.y);
}
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  p.y = height - 1 - p.y;
  p -= picture.xy;
  if (p.x < 0 || p.y < 0 || p.x >= picture.z || p.y >= picture.w) {
    colour = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  ivec2 col = texelFetch(columns, ivec2(p.x, 0), 0).rg;
  ivec2 r = texelFetch(rows, ivec2(p.y, 0), 0).rg;
  ivec3 c = row(col, r.x);
  if (r.y != 0) c = mixed(c, row(col, r.x + 1), r.y);
  colour = vec4(vec3(c) / 255.0, 1.0);
}`;

function shaderWay(view) {
  const gl = view.getContext('webgl2', { alpha: false, antialias: false, depth: false, preserveDrawingBuffer: false });
  if (!gl) return null;
  const compile = (type, text) => {
    const s = gl.createShader(type);
    gl.shaderSource(s, text);
    gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
    return s;
  };
  const prog = gl.createProgram();
  gl.attachShader(prog, compile(gl.VERTEX_SHADER, VERTEX));
  gl.attachShader(prog, compile(gl.FRAGMENT_SHADER, FRAGMENT));
  gl.linkProgram(prog);
  if (!gl.getProgramParameter(prog, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(prog));
  gl.useProgram(prog);
  const u = (name) => gl.getUniformLocation(prog, name);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
  const corner = gl.getAttribLocation(prog, 'corner');
  gl.enableVertexAttribArray(corner);
  gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
  const texture = (unit, name) => {
    const t = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(gl.TEXTURE_2D, t);
    for (const p of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) gl.texParameteri(gl.TEXTURE_2D, p, gl.NEAREST);
    gl.uniform1i(u(name), unit);
    return t;
  };
  const pageTex = texture(0, 'page');
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
  gl.texStorage2D(gl.TEXTURE_2D, 1, gl.R8UI, 640, 350);
  const columnsTex = texture(1, 'columns');
  const rowsTex = texture(2, 'rows');
  let planned = ''; // filter and size of the tables on the card
  const palette = new Int32Array(48);

  // A table of (index, weight) pairs as a one-row texture.
  const table = (unit, tex, index, weight) => {
    const pairs = new Int32Array(index.length * 2);
    for (let i = 0; i < index.length; ++i) {
      pairs[2 * i] = index[i];
      pairs[2 * i + 1] = weight[i] & 0xffff;
    }
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(gl.TEXTURE_2D, tex);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RG32I, index.length, 1, 0, gl.RG_INTEGER, gl.INT, pairs);
  };

  return {
    name: 'webgl',
    draw(ring, filter) {
      const page = ring.page();
      if (!page) return false;
      const w = view.width;
      const h = view.height;
      const key = `${filter} ${w} ${h}`;
      if (key !== planned) {
        const plan = ring.scalePlan(filter, w, h);
        if (!plan) return false;
        table(1, columnsTex, plan.xIndex, plan.xWeight);
        table(2, rowsTex, plan.yIndex, plan.yWeight);
        gl.uniform4i(u('picture'), plan.x, plan.y, plan.w, plan.h);
        gl.uniform1i(u('height'), h);
        gl.viewport(0, 0, w, h);
        planned = key;
      }
      for (let i = 0; i < 16; ++i) {
        const v = page.rgb[i];
        palette[3 * i] = (v >> 16) & 255;
        palette[3 * i + 1] = (v >> 8) & 255;
        palette[3 * i + 2] = v & 255;
      }
      gl.uniform3iv(u('palette[0]'), palette);
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, pageTex);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 640, 350, gl.RED_INTEGER, gl.UNSIGNED_BYTE, page.indices);
      gl.drawArrays(gl.TRIANGLES, 0, 3);
      return true;
    },
    // Drawn again and read in the same task: the drawing buffer is not kept.
    read(ring, filter) {
      this.draw(ring, filter);
      const w = view.width;
      const h = view.height;
      const up = new Uint8Array(w * h * 4);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, up);
      const down = new Uint8ClampedArray(w * h * 4);
      for (let y = 0; y < h; ++y) down.set(up.subarray((h - 1 - y) * w * 4, (h - y) * w * 4), y * w * 4);
      return down;
    },
  };
}

const ways = { wasm: scalerWay, webgl: shaderWay };
// The cheaper of the two in headless Chromium on this machine (see the
// benchmark), then the other where the first is missing.
const preferred = ['wasm', 'webgl'];

// The view's drawer: ?picture=wasm or ?picture=webgl in the address picks
// one (for the benchmark and the tests). A canvas keeps the kind of context
// it was first given, so the choice is made once.
export function createPicture(view) {
  const asked = new URLSearchParams(location.search).get('picture');
  const order = ways[asked] ? [asked, ...preferred.filter((w) => w !== asked)] : preferred;
  let way = null;
  for (const name of order) {
    try {
      way = ways[name](view);
    } catch (e) {
      console.warn(`picture by ${name}: ${e.message}`);
    }
    if (way) break;
  }
  let filter = savedFilter();
  const index = () => filters.indexOf(filter);
  return {
    way: way ? way.name : null,
    get filter() {
      return filter;
    },
    set filter(f) {
      if (!filters.includes(f)) return;
      filter = f;
      saveFilter(f);
    },
    // Draws the page on view; false when there is none (the canvas keeps
    // what it shows) or the module has gone.
    draw(ring) {
      if (!way || !ring || view.width === 0 || view.height === 0) return false;
      try {
        return way.draw(ring, index());
      } catch (e) {
        // A module that stopped on an error has nothing more to show.
        if (!this.failed) console.warn(`picture: ${e.message}`);
        this.failed = true;
        return false;
      }
    },
    read(ring) {
      return way ? way.read(ring, index()) : null;
    },
    // The pixels just drawn, where the way keeps them (the scaler's).
    get pixels() {
      return way ? way.pixels : null;
    },
  };
}
