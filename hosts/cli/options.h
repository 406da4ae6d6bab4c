// What a user can set on the command line of a desktop program: the window,
// its picture, the pace, screenshots and recording, and where files go. The
// window host reads it.
#pragma once

#include <cstddef>
#include <string>

#include "hosts/scaler/filter.h"

namespace pc {

// Who puts the picture on the screen.
enum class Presenter {
    Auto,      // what the platform does cheaply
    Surface,   // our scaler into the window's surface (on Wayland, buffers of our own)
    Renderer,  // SDL's renderer (a GPU)
};

// Which picture a screenshot keeps.
enum class ShotKind {
    Page,    // the exact 640 x 350 page
    Window,  // the 4:3 picture as the window shows it
};

struct WindowOptions {
    bool full_screen = false;  // full screen from the start
    int width = 0;             // window size in pixels; 0: the host's choice
    int height = 0;
    Filter filter = Filter::Sharp;
    Presenter presenter = Presenter::Auto;
    int refresh_hz = -1;  // the emulated display's rate; -1: the driver's, 0: unpaced
    ShotKind shot = ShotKind::Page;
    std::string record_path;                 // non-empty: record into this file from the start
    int record_fd = -1;                      // record_path, created before the window opens
    size_t record_limit = 256u * 1024 * 1024;  // a recording stops at this file size
    std::string save_folder;  // where screenshots and recordings go; empty: the current folder
    bool from_menu = false;   // started by the menu: with no terminal, errors are shown in a message window
};

}  // namespace pc
