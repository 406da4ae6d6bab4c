// The boundary between the layer and whatever shows its pages: a window, a
// test's memory, later a web page. The layer owns everything above it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "pc/keys.h"
#include "pc/page.h"

namespace pc {

class Host {
  public:
    virtual ~Host() = default;

    // Graphics mode. open_display returns 0 or grNoDisplay.
    virtual int open_display(int refresh_hz) = 0;
    virtual void close_display() = 0;
    // Show this page now; rgb holds 0x00RRGGBB for each colour number.
    virtual void show(const Page& page, const uint32_t rgb[16]) = 0;
    // Block until the next refresh of the emulated display.
    virtual void wait_refresh() = 0;
    // Hand host key events to the queue; with wait, block until there is at
    // least one (without spinning). False: the user ended the program.
    virtual bool poll(KeyQueue* keys, bool wait) = 0;
    // The exit status when poll said the program ends.
    virtual int end_status() const { return 0; }

    // Text mode, before graphics start or after they failed.
    virtual void text_write(const char* s, size_t n) = 0;
    // One key without echo; -1 at end of input.
    virtual int text_getch() = 0;
    // One byte of a typed line (echo and editing are the terminal's); -1 at end.
    virtual int text_getc() = 0;
    // Puts text mode back as the program found it; called on every way out.
    virtual void text_restore() {}
};

// Runs a program's body on this host and returns its exit status: what the
// body returned, what it passed to exit(), or the host's end_status() when
// the user ended it (closing the window). The terminal is restored and
// graphics closed on every way out.
int run_program(Host* host, int (*body)(void*), void* ctx);

template <class F>
int run_program(Host* host, F&& body) {
    using Body = std::remove_reference_t<F>;
    return run_program(host, [](void* c) { return (*static_cast<Body*>(c))(); }, &body);
}

// Thrown by exit() and by the end of a host; caught by run_program.
struct ProgramExit {
    int status;
};

}  // namespace pc
