// Pictures and recordings as files, named as the window names them, and the
// recordings themselves: the browser's MediaRecorder on the page drawn at
// 4:3, each shown page a frame at the time it was shown, WebM, which the
// browser itself plays at the speed it was recorded.
import { webmWithDuration } from './webm.js';

// The browser cannot see the downloads folder, so the page counts for
// itself, per viewer, across visits.
export function nextName(name, ext) {
  const slot = `ring-${ext}-${name}`;
  let n = 1;
  try {
    n = (Number(localStorage.getItem(slot)) || 0) + 1;
    localStorage.setItem(slot, String(n));
  } catch {
    n = (nextName.counts[slot] = (nextName.counts[slot] || 0) + 1);
  }
  return `${name}-${String(((n - 1) % 9999) + 1).padStart(4, '0')}.${ext}`;
}
nextName.counts = {};

export function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

export function recordingType() {
  // VP8 first: cheaper to encode than VP9, which a phone may not keep up with.
  for (const t of ['video/webm;codecs=vp8', 'video/webm;codecs=vp9', 'video/webm', 'video/mp4'])
    if (window.MediaRecorder && MediaRecorder.isTypeSupported(t)) return t;
  return null;
}

// The recording with its length in it, so that players can seek.
async function withDuration(blob, ms) {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const fixed = webmWithDuration(bytes, ms);
  return fixed ? new Blob([fixed], { type: blob.type }) : blob;
}

// A recording of viewer `name` under way: draw(canvas, ctx) puts the page
// into its canvas; say tells what was saved. null where the browser cannot
// record.
export function startRecording(name, draw, say) {
  const type = recordingType();
  if (!type) return null;
  const c = document.createElement('canvas');
  c.width = 960;
  c.height = 720;
  const ctx = c.getContext('2d', { alpha: false });
  const stream = c.captureStream();
  const recorder = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: 4000000 });
  const ext = type.startsWith('video/mp4') ? 'mp4' : 'webm';
  const rec = {
    name: nextName(name, ext), started: 0, stopped: 0, chunks: [],
    frame: () => draw(c, ctx),
    stop() {
      rec.stopped = performance.now();
      recorder.stop();
      for (const t of stream.getTracks()) t.stop();
    },
  };
  recorder.ondataavailable = (e) => e.data.size && rec.chunks.push(e.data);
  recorder.onstop = async () => {
    const ms = rec.stopped - rec.started;
    let blob = new Blob(rec.chunks, { type: type.split(';')[0] });
    if (ext === 'webm') blob = await withDuration(blob, ms);
    download(blob, rec.name);
    say(`Saved ${rec.name} (${(ms / 1000).toFixed(1)} s).`);
  };
  rec.frame();
  recorder.start(1000);
  rec.started = performance.now();
  return rec;
}
