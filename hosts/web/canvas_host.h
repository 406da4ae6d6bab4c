// The browser host: the visual page drawn into a canvas on a web page, page
// flips paced by the browser's animation frames at the emulated refresh, and
// keys from the page's keyboard events. Every wait yields to the browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "hosts/files/gif_recorder.h"
#include "hosts/web/web_keys.h"
#include "pc/host.h"
#include "pc/page_text.h"
#include "pc/pointer.h"

namespace pc {

class CanvasHost : public Host {
  public:
    // A key the page hands over; false when it is not the program's (the
    // browser keeps it). Keys wait here until the program polls.
    bool key_event(const WebKeyEvent& e);
    // The pointer on the picture, which the page feeds.
    Pointer& pointer() { return pointer_; }
    // The program's codes for zoom, which a pinch and Ctrl+wheel give.
    void set_pointer_keys(PointerKeys keys) { pointer_.set_keys(keys); }
    // The page ends the program, as closing the window does.
    void stop();
    // The program returned: tell the page.
    void ended(int status);

    // For the page and its tests: keys not yet handed to the program, and
    // pages shown since it last found no key left to read.
    int keys_pending() const { return count_ + pointer_.pending(); }
    long quiet_frames() const { return quiet_; }

    // The page on view as colour numbers with its palette (0x00RRGGBB), for
    // the page's screenshots; kept apart from the canvas's RGBA so that the
    // PNG holds the indices, as the window's does.
    struct Picture {
        Page page;
        uint32_t rgb[16];
        int shown;  // 0 until a page was shown since the display opened
    };
    const Picture& picture() const { return picture_; }

    // A recording of the pages as the window makes it (GifRecorder, encoded
    // as each page is shown: the module has no threads), into a new file at
    // path in the module's memory, from the page on view at `seconds`
    // (performance.now's clock, in seconds). False when it cannot start.
    bool start_recording(const char* path, double seconds);
    // Ends it at `seconds`; the file is then whole (or gone, without a frame).
    RecordSummary stop_recording(double seconds);

    int open_display(int refresh_hz) override;
    void close_display() override;
    void show(const Page& page, const uint32_t rgb[16]) override;
    void wait_refresh() override;
    bool poll(KeyQueue* keys, bool wait) override;
    void text_write(const char* s, size_t n) override;
    int text_getch() override;
    int text_getc() override;

  private:
    struct Typed {
        uint8_t codes[2];
        int n;
    };
    bool take(Typed* t);
    bool wait_for_key();  // false: stopped

    Typed typed_[KeyQueue::kCapacity] = {};
    Pointer pointer_;
    int head_ = 0;
    int count_ = 0;
    long quiet_ = 0;
    bool idle_ = false;  // the program has read every key it was given
    bool stopped_ = false;
    bool open_ = false;

    double period_ms_ = 0;  // of the emulated display
    double due_ms_ = 0;     // when the last flip was due
    double frame_ms_ = 0;   // the last animation frame the program yielded to

    int text_second_ = -1;  // in text mode: an extended key's scan code, next
    char line_[82] = {};    // in text mode: the line being read, with its '\n'
    size_t line_len_ = 0;
    size_t line_pos_ = 0;

    // The text on view as the page last got it: a line per run,
    // "kind x y text" (kind D drawn, O over the page on view, C console).
    void send_text();
    char text_[kTextRuns * (kTextRunChars + 24)] = {};
    size_t text_len_ = 0;

    uint32_t rgba_[kPageWidth * kPageHeight] = {};  // the canvas's pixels, bytes R G B A
    Picture picture_ = {};
    std::unique_ptr<GifRecorder> recorder_;
};

// The one host of the page's program.
CanvasHost& page_host();

}  // namespace pc
