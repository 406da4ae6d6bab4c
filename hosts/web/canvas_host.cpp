// The browser host: pages into a canvas, waits as promises that the browser
// resolves (ASYNCIFY turns them into blocking calls), keys from the page.
#include "hosts/web/canvas_host.h"

#include <emscripten.h>
#include <fcntl.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "pc/graphics.h"

// The page's side lives in module_pre.js (Module.ring).
EM_JS(void, ring_js_open, (), { Module.ring.open(); });
EM_JS(void, ring_js_close, (), { Module.ring.close(); });
EM_JS(void, ring_js_show, (const uint32_t* rgba, double at), { Module.ring.show(rgba, at); });
EM_JS(void, ring_js_write, (const char* s, size_t n), { Module.ring.write(s, n); });
EM_JS(void, ring_js_text, (const char* s, size_t n), { Module.ring.text(s, n); });
EM_JS(void, ring_js_end, (int status), { Module.ring.end(status); });
EM_JS(void, ring_js_taken, (int c0, int c1, int n), { Module.ring.taken(c0, c1, n); });
EM_JS(double, ring_js_now, (), { return performance.now(); });
EM_ASYNC_JS(double, ring_js_next_frame, (), { return await Module.ring.nextFrame(); });
EM_JS(int, ring_js_paused, (), { return Module.ring.paused() ? 1 : 0; });
EM_ASYNC_JS(void, ring_js_wait_key, (), { await Module.ring.waitKey(); });
EM_ASYNC_JS(void, ring_js_yield, (), { await Module.ring.yieldTask(); });

namespace pc {

CanvasHost& page_host() {
    static CanvasHost host;
    return host;
}

bool CanvasHost::key_event(const WebKeyEvent& e) {
    uint8_t codes[2];
    const int n = web_key_codes(e, codes);
    if (n == 0) return false;
    // Beyond the bound a key is dropped, as the window drops it; it was still
    // the program's, so the browser does not get it either.
    if (count_ < KeyQueue::kCapacity) {
        Typed& t = typed_[(head_ + count_) % KeyQueue::kCapacity];
        t.codes[0] = codes[0];
        t.codes[1] = codes[1];
        t.n = n;
        ++count_;
    }
    return true;
}

bool CanvasHost::take(Typed* t) {
    if (count_ == 0) return false;
    *t = typed_[head_];
    head_ = (head_ + 1) % KeyQueue::kCapacity;
    --count_;
    return true;
}

void CanvasHost::stop() { stopped_ = true; }

void CanvasHost::ended(int status) { ring_js_end(status); }

int CanvasHost::open_display(int refresh_hz) {
    if (stopped_) return grNoDisplay;
    open_ = true;
    text_len_ = 0;
    picture_.shown = 0;
    period_ms_ = refresh_hz > 0 ? 1000.0 / refresh_hz : 0;
    ring_js_open();
    // The browser's turn between the module's start (up to here) and the
    // program's first page: one task for both is a long one on a phone.
    ring_js_yield();
    frame_ms_ = due_ms_ = ring_js_now();
    return grOk;
}

void CanvasHost::close_display() {
    if (!open_) return;
    open_ = false;
    ring_js_close();
}

void CanvasHost::show(const Page& page, const uint32_t rgb[16]) {
    if (!open_) return;
    // 0x00RRGGBB to the canvas's byte order R, G, B, A (a little-endian word).
    uint32_t rgba[16];
    for (int i = 0; i < 16; ++i) {
        const uint32_t v = rgb[i];
        rgba[i] = 0xFF000000u | (v & 0xFFu) << 16 | (v & 0xFF00u) | (v >> 16 & 0xFFu);
    }
    uint32_t* dst = rgba_;
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            const uint8_t c = page.px[y][x] & 15;
            picture_.page.px[y][x] = c;
            *dst++ = rgba[c];
        }
    for (int i = 0; i < 16; ++i) picture_.rgb[i] = rgb[i] & 0xFFFFFFu;
    picture_.shown = 1;
    // The page is on the emulated display from the retrace that the next
    // wait_refresh waits for, or from now when that one starts the beat
    // again (or nothing paces): a recording's time for it.
    const double now = ring_js_now();
    const double retrace = due_ms_ + period_ms_;
    const double at = period_ms_ > 0 && now - retrace <= period_ms_ ? retrace : now;
    if (recorder_ != nullptr) recorder_->frame(picture_.page, picture_.rgb, at / 1000.0);
    ring_js_show(rgba_, at);
    send_text();
    if (idle_) ++quiet_;
}

void CanvasHost::send_text() {
    // The page hears of the text only when it differs from what it has.
    char now[sizeof text_];
    size_t n = 0;
    const PageText& t = graph_text(graph_visual_page());
    for (int i = 0; i < t.count; ++i) {
        const TextRun& r = t.runs[i];
        const char kind = r.kind == TextKind::Drawn ? 'D' : r.kind == TextKind::Overlay ? 'O' : 'C';
        n += static_cast<size_t>(std::snprintf(now + n, sizeof now - n, "%c %d %d ", kind, r.x, r.y));
        std::memcpy(now + n, r.s, r.len);
        n += r.len;
        now[n++] = '\n';
    }
    if (n == text_len_ && std::memcmp(now, text_, n) == 0) return;
    std::memcpy(text_, now, n);
    text_len_ = n;
    ring_js_text(text_, n);
}

bool CanvasHost::start_recording(const char* path, double seconds) {
    if (recorder_ != nullptr || !picture_.shown) return false;
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    recorder_ = std::make_unique<GifRecorder>(fd, path, GifRecorder::kDefaultLimit, GifRecorder::WhenBehind::Wait,
                                              GifRecorder::Encoder::CallersThread);
    // The page on view is the first frame.
    recorder_->frame(picture_.page, picture_.rgb, seconds);
    return true;
}

RecordSummary CanvasHost::stop_recording(double seconds) {
    if (recorder_ == nullptr) return {};
    RecordSummary s = recorder_->stop(seconds);
    recorder_.reset();
    return s;
}

void CanvasHost::wait_refresh() {
    if (period_ms_ <= 0 || stopped_) return;
    // Paused, no flip goes on, even one due at once: the page holds its
    // animation frame back until the pause ends.
    if (ring_js_paused()) frame_ms_ = ring_js_next_frame();
    due_ms_ += period_ms_;
    double now = ring_js_now();
    if (now - due_ms_ > period_ms_) due_ms_ = now;  // fell behind by more than a frame: start the beat again
    if (now < due_ms_) {
        // Flips due within one animation frame all go on at once; the canvas
        // shows the last of them, as a screen shows the page of its retrace.
        while (!stopped_ && now < due_ms_) now = frame_ms_ = ring_js_next_frame();
    } else if (now - frame_ms_ >= period_ms_) {
        // A program slower than the display still lets the page live.
        frame_ms_ = ring_js_next_frame();
    }
}

bool CanvasHost::wait_for_key() {
    if (stopped_) return false;
    ring_js_wait_key();
    return !stopped_;
}

bool CanvasHost::poll(KeyQueue* keys, bool wait) {
    for (;;) {
        if (stopped_) return false;
        Typed t;
        bool moved = false;
        while (take(&t)) {
            // A full queue drops the key.
            if (keys->push(t.codes, t.n)) ring_js_taken(t.codes[0], t.codes[1], t.n);
            moved = true;
        }
        // A poll that does not wait is a frame of the program's loop.
        uint8_t given[2];
        if (const int n = pointer_.frame(keys, wait, given); n > 0) {
            ring_js_taken(given[0], given[1], n);
            moved = true;
        }
        // The program polls only once it has read its queue empty.
        if (moved) {
            quiet_ = 0;
            idle_ = false;
        } else if (keys->empty()) {
            idle_ = true;
        }
        if (!wait || !keys->empty()) return true;
        if (!wait_for_key()) return false;
    }
}

void CanvasHost::text_write(const char* s, size_t n) { ring_js_write(s, n); }

int CanvasHost::text_getch() {
    if (text_second_ >= 0) {
        const int c = text_second_;
        text_second_ = -1;
        return c;
    }
    Typed t;
    while (!take(&t))
        if (!wait_for_key()) return -1;
    if (t.n == 2) text_second_ = t.codes[1];
    return t.codes[0];
}

int CanvasHost::text_getc() {
    // The page has no terminal to edit a line: echo and Backspace are ours.
    if (line_pos_ == line_len_) {
        line_pos_ = line_len_ = 0;
        for (;;) {
            const int c = text_getch();
            if (c < 0) return -1;
            if (c == 13) {
                line_[line_len_++] = '\n';
                text_write("\n", 1);
                break;
            }
            if (c == 0) {
                text_getch();  // an extended key types nothing
            } else if (c == 8) {
                if (line_len_ > 0) {
                    --line_len_;
                    text_write("\b", 1);
                }
            } else if (c >= 32 && c != 127 && line_len_ + 2 < sizeof line_) {
                line_[line_len_++] = static_cast<char>(c);
                text_write(&line_[line_len_ - 1], 1);
            }
        }
    }
    return static_cast<unsigned char>(line_[line_pos_++]);
}

}  // namespace pc

// What the page calls. A key's strings come through one buffer that the page
// writes into before each call.
namespace {

struct KeyBuffer {
    char key[32];
    char code[32];
};
KeyBuffer key_buffer;

// The key in the buffer with the page's modifier bits.
pc::WebKeyEvent buffered_key(int mods) {
    key_buffer.key[sizeof key_buffer.key - 1] = '\0';
    key_buffer.code[sizeof key_buffer.code - 1] = '\0';
    pc::WebKeyEvent e;
    e.key = key_buffer.key;
    e.code = key_buffer.code;
    e.shift = (mods & 1) != 0;
    e.ctrl = (mods & 2) != 0;
    e.alt = (mods & 4) != 0;
    e.meta = (mods & 8) != 0;
    e.altgr = (mods & 16) != 0;
    return e;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void* ring_web_key_buffer() { return &key_buffer; }

// Modifier bits: 1 Shift, 2 Ctrl, 4 Alt, 8 Meta, 16 AltGraph. Returns 1 when
// the key is the program's (the page then keeps it from the browser).
EMSCRIPTEN_KEEPALIVE int ring_web_key(int mods) { return pc::page_host().key_event(buffered_key(mods)) ? 1 : 0; }

// Whether the key would be the program's, without giving it: the key that
// ends a pause is taken from the browser only when it would be.
EMSCRIPTEN_KEEPALIVE int ring_web_key_is_program(int mods) {
    uint8_t codes[2];
    return pc::web_key_codes(buffered_key(mods), codes) > 0 ? 1 : 0;
}

// The page reads these offsets (module_pre.js).
static_assert(offsetof(pc::CanvasHost::Picture, rgb) == pc::kPageWidth * pc::kPageHeight);
static_assert(offsetof(pc::CanvasHost::Picture, shown) == pc::kPageWidth * pc::kPageHeight + 64);

// The picture on view: 640 x 350 colour numbers, then 16 words 0x00RRGGBB,
// then a word that is 0 while no page has been shown.
// The pointer on the picture: kind 0 down, 1 move, 2 up, 3 all gone,
// 4 wheel, 5 Ctrl+wheel; x and y in fractions of the picture, or the wheel's
// notches in x. 1 when the page keeps the event from the browser.
EMSCRIPTEN_KEEPALIVE int ring_web_pointer(int kind, int id, double x, double y) {
    pc::Pointer& p = pc::page_host().pointer();
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    switch (kind) {
        case 0: return p.down(id, fx, fy) ? 1 : 0;
        case 1: p.move(id, fx, fy); return 1;
        case 2: p.up(id); return 1;
        case 3: p.cancel(); return 1;
        case 4:
        case 5: p.wheel(fx, kind == 5); return 1;
        default: return 0;
    }
}

EMSCRIPTEN_KEEPALIVE const void* ring_web_picture() { return &pc::page_host().picture(); }

EMSCRIPTEN_KEEPALIVE void ring_web_stop() { pc::page_host().stop(); }

// A recording of the pages into /recording.gif in the module's files, from
// now (seconds on performance.now's clock); 1 when it started. The page
// takes the file away once it stopped.
EMSCRIPTEN_KEEPALIVE int ring_web_record_start(double seconds) {
    return pc::page_host().start_recording("/recording.gif", seconds) ? 1 : 0;
}

// Ends the recording at `seconds`: frames, hundredths, bytes, then 1 when
// it stopped by itself before (size limit), as four doubles.
EMSCRIPTEN_KEEPALIVE const double* ring_web_record_stop(double seconds) {
    static double out[4];
    const pc::RecordSummary s = pc::page_host().stop_recording(seconds);
    out[0] = static_cast<double>(s.frames);
    out[1] = static_cast<double>(s.centiseconds);
    out[2] = static_cast<double>(s.bytes);
    out[3] = s.stopped_by.empty() ? 0 : 1;
    return out;
}
EMSCRIPTEN_KEEPALIVE int ring_web_keys_pending() { return pc::page_host().keys_pending(); }
EMSCRIPTEN_KEEPALIVE double ring_web_quiet_frames() {
    return static_cast<double>(pc::page_host().quiet_frames());
}

}  // extern "C"
