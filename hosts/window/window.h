// The desktop host: an SDL2 window with the look of a 4:3 monitor, paced at
// the emulated display's refresh, with the terminal for text mode.
#pragma once

#include <memory>

#include "hosts/cli/options.h"
#include "pc/host.h"
#include "pc/pointer.h"

namespace pc {

class WindowHost : public Host {
  public:
    explicit WindowHost(const char* program_name, const WindowOptions& options = {});
    ~WindowHost() override;

    // The window's icon: size x size pixels of 0xAARRGGBB that outlive the host.
    void set_icon(const uint32_t* argb, int size);
    // The program's codes for zoom, which a pinch and Ctrl+wheel give.
    void set_pointer_keys(PointerKeys keys);

    int open_display(int refresh_hz) override;
    void close_display() override;
    void show(const Page& page, const uint32_t rgb[16]) override;
    void wait_refresh() override;
    bool poll(KeyQueue* keys, bool wait) override;
    void text_write(const char* s, size_t n) override;
    int text_getch() override;
    int text_getc() override;
    void text_restore() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pc
