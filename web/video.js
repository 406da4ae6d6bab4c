// A recording of the view: each page, just drawn, becomes a frame at its
// time on the emulated display. Where the browser has WebCodecs the page
// encodes VP9 (VP8 where it has no VP9) itself and writes the WebM, so each
// frame keeps its own time and none is dropped while the encoder keeps up;
// elsewhere MediaRecorder takes the canvas's own capture, a frame on each
// request.
import { webmWithDuration, writeWebm } from './webm.js';

const KEY_EVERY = 140; // frames between key frames: a seek is at most 2 s of decoding
const MOST_QUEUED = 70; // frames waiting for the encoder before one is dropped

// The MediaRecorder types in order of preference: VP8 costs a phone less to
// encode than VP9; MP4 where a browser has no WebM.
function recorderType() {
  for (const t of ['video/webm;codecs=vp8', 'video/webm;codecs=vp9', 'video/webm', 'video/mp4'])
    if (window.MediaRecorder && MediaRecorder.isTypeSupported(t)) return t;
  return null;
}

// The encoder's codec: Chromium's VP9 takes less CPU than its VP8 at these
// sizes and uses more cores, so it keeps up where VP8 falls behind. Asked
// only when the page wants videos (findCodec): WebKitGTK's web process
// crashes on the question. Known soon after; until then MediaRecorder
// records.
const codecs = [['vp09.00.10.08', 'V_VP9'], ['vp8', 'V_VP8']];
let codec = null;
export async function findCodec() {
  if (typeof VideoEncoder !== 'function' || typeof VideoFrame !== 'function') return;
  for (const [name, id] of codecs) {
    const probe = { codec: name, width: 1280, height: 960, bitrate: 4000000, framerate: 70 };
    try {
      if ((await VideoEncoder.isConfigSupported(probe)).supported) {
        codec = { name, id };
        return;
      }
    } catch {}
  }
}

export function canRecord() {
  return codec !== null || recorderType() !== null;
}

// Starts a recording of canvas; null where the browser can make none.
// frame(at, pixels) after each draw, with the ImageData drawn where there is
// one (a frame from it costs less than one from the canvas); stop() gives
// { blob, ext, ms, dropped }.
export function startVideo(canvas) {
  return codec ? encoderVideo(canvas, codec) : recorderVideo(canvas);
}

function encoderVideo(canvas, { name: codecName, id: codecId }) {
  const started = performance.now();
  const chunks = []; // { key, ms, data }
  let failed = null;
  const encoder = new VideoEncoder({
    output: (chunk) => {
      const data = new Uint8Array(chunk.byteLength);
      chunk.copyTo(data);
      chunks.push({ key: chunk.type === 'key', ms: chunk.timestamp / 1000, data });
    },
    error: (e) => (failed = e),
  });
  let size = null; // the encoder's frame size, "w x h"
  let count = 0;
  let lastUs = -1;
  const v = {
    frames: 0,
    times: [], // each frame's time, ms from the start
    dropped: 0,
    width: 0,
    height: 0,
    frame(at, pixels) {
      if (failed || encoder.state === 'closed') return;
      if (encoder.encodeQueueSize > MOST_QUEUED) {
        ++v.dropped;
        return;
      }
      const w = canvas.width;
      const h = canvas.height;
      let key = count % KEY_EVERY === 0;
      if (size !== `${w} x ${h}`) {
        // A new size starts again with a key frame; the file keeps the first.
        encoder.configure({ codec: codecName, width: w, height: h, bitrate: 4000000, framerate: 70 });
        if (!size) [v.width, v.height] = [w, h];
        size = `${w} x ${h}`;
        key = true;
      }
      const us = Math.max(Math.round((at - started) * 1000), lastUs + 1);
      lastUs = us;
      v.times.push(us / 1000);
      const f = pixels && pixels.width === w && pixels.height === h
        ? new VideoFrame(pixels.data, { format: 'RGBX', codedWidth: w, codedHeight: h, timestamp: us })
        : new VideoFrame(canvas, { timestamp: us });
      encoder.encode(f, { keyFrame: key });
      f.close();
      ++count;
      ++v.frames;
    },
    async stop() {
      const ms = performance.now() - started;
      if (encoder.state === 'configured') await encoder.flush().catch((e) => (failed = e));
      if (encoder.state !== 'closed') encoder.close();
      if (failed) throw failed;
      const last = chunks.length ? chunks[chunks.length - 1].ms + 1 : 0;
      const bytes = writeWebm(chunks, codecId, v.width, v.height, Math.max(ms, last));
      return { blob: new Blob([bytes], { type: 'video/webm' }), ext: 'webm', ms, dropped: v.dropped };
    },
  };
  return v;
}

function recorderVideo(canvas) {
  const type = recorderType();
  if (!type || !canvas.captureStream) return null;
  const stream = canvas.captureStream(0);
  const [track] = stream.getVideoTracks();
  if (!track || !track.requestFrame) return null;
  const recorder = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: 4000000 });
  const ext = type.startsWith('video/mp4') ? 'mp4' : 'webm';
  const parts = [];
  recorder.ondataavailable = (e) => e.data.size && parts.push(e.data);
  recorder.start(1000);
  const started = performance.now();
  const v = {
    frames: 0,
    dropped: 0,
    frame() {
      track.requestFrame();
      ++v.frames;
    },
    stop() {
      const ms = performance.now() - started;
      return new Promise((ok) => {
        recorder.onstop = async () => {
          track.stop();
          let blob = new Blob(parts, { type: type.split(';')[0] });
          if (ext === 'webm') {
            // MediaRecorder writes no length: players could not seek.
            const fixed = webmWithDuration(new Uint8Array(await blob.arrayBuffer()), ms);
            if (fixed) blob = new Blob([fixed], { type: blob.type });
          }
          ok({ blob, ext, ms, dropped: 0 });
        };
        recorder.stop();
      });
    },
  };
  return v;
}
