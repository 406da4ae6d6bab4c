// A host without a screen for tests, benchmarks and fuzzing: frames are kept
// in memory, keys come from a script, and nothing waits.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"

namespace pc {

struct Frame {
    int number;  // how many pages were shown before this one
    std::array<uint8_t, kPageWidth * kPageHeight> px;
    std::array<uint32_t, 16> rgb;
    uint8_t at(int x, int y) const { return px[y * kPageWidth + x]; }
};

// Told of each page the host shows and of the display's closing, at the
// emulated display's clock (HeadlessHost::seconds()): a recording, for one.
class FrameObserver {
  public:
    virtual ~FrameObserver() = default;
    virtual void frame(const Page& page, const uint32_t rgb[16], double seconds) = 0;
    virtual void closed(double seconds) = 0;
};

class HeadlessHost : public Host {
  public:
    // The status a program ends with when its script runs out.
    static constexpr int kScriptEnded = 99;

    // Script: the keys a user types, in order. A step reaches the program's
    // key queue when the script gets there; wait() holds the rest back until
    // that many more frames were shown.
    HeadlessHost& keys(std::string_view chars);      // one plain code a character
    HeadlessHost& key(uint8_t code);
    HeadlessHost& ext(uint8_t scan);                 // 0 and then scan, as one key
    HeadlessHost& line(std::string_view text);       // the characters, then Enter
    HeadlessHost& wait(int frames);
    HeadlessHost& close_window();                    // the user closes the window

    HeadlessHost() = default;
    HeadlessHost(HeadlessHost&&) = default;
    HeadlessHost& operator=(HeadlessHost&&) = default;  // a fresh host for the next case
    ~HeadlessHost() override;

    // At most this many frames are kept (the latest); 0 keeps none.
    void keep_frames(size_t n) { keep_ = n; }
    // End the program after this many shown frames even if keys remain.
    void limit_frames(long n) { frame_limit_ = n; }
    // End the program once the display's clock (seconds()) reaches t.
    void limit_seconds(double t) { time_limit_ = t; }
    // Report every page shown, as it is shown (number counts from 0), with
    // no copy made.
    using FrameHook = void (*)(const Page& page, const uint32_t rgb[16], long number, void* ctx);
    void on_frame(FrameHook fn, void* ctx) { hook_ = fn; hook_ctx_ = ctx; }
    // The same with each page copied into a Frame first.
    using FrameCopyHook = void (*)(const Frame& frame, void* ctx);
    void on_frame(FrameCopyHook fn, void* ctx) { copy_hook_ = fn; copy_hook_ctx_ = ctx; }

    // Tells o of the pages shown while the display is open, and of its
    // closing; nullptr: no one. o must outlive the display, or be taken off.
    void observe(FrameObserver* o) { observer_ = o; }
    // The emulated display's clock: a page shown takes one refresh, and a
    // program waiting for a key while the script waits lets that many
    // refreshes pass (the user looks at a help page, then types).
    double seconds() const { return static_cast<double>(ticks_) / refresh_hz_; }

    const std::deque<Frame>& frames() const { return frames_; }
    const Frame& last_frame() const { return frames_.back(); }
    long shown() const { return shown_; }
    const std::string& text_output() const { return text_; }
    bool display_open() const { return open_; }
    bool script_done() const { return next_ >= steps_.size(); }

    // Host
    int open_display(int refresh_hz) override;
    void close_display() override;
    void show(const Page& page, const uint32_t rgb[16]) override;
    void wait_refresh() override {}
    bool poll(KeyQueue* keys, bool wait) override;
    int end_status() const override { return end_status_; }
    void text_write(const char* s, size_t n) override { text_.append(s, n); }
    int text_getch() override;
    int text_getc() override { return text_getch(); }

    bool has_display = true;  // false: open_display fails like a host without one

  private:
    struct Step {
        enum Kind { Codes, Wait, Close } kind;
        uint8_t codes[2];
        int n;  // codes in a key, frames of a wait
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
    long wait_until_ = -1;
    bool second_pending_ = false;
    long shown_ = 0;
    long frame_limit_ = -1;
    double time_limit_ = -1;
    int end_status_ = kScriptEnded;
    bool open_ = false;
    size_t keep_ = 64;
    std::deque<Frame> frames_;
    std::string text_;
    FrameHook hook_ = nullptr;
    void* hook_ctx_ = nullptr;
    FrameCopyHook copy_hook_ = nullptr;
    void* copy_hook_ctx_ = nullptr;
    long ticks_ = 0;        // refreshes of the emulated display so far
    int refresh_hz_ = 70;
    FrameObserver* observer_ = nullptr;
};

}  // namespace pc
