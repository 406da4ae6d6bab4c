// The window's first size: what the options ask for, within what the screen
// can show.
#pragma once

namespace pc {

struct WindowSize {
    int w, h;
    bool fitted;  // the size asked for was larger than the screen
};

// Below this the panel's 8-pixel text loses columns or rows.
constexpr int kMinWindowWidth = 640, kMinWindowHeight = 480;

// want_w x want_h (0 x 0: the default, 960 x 720 where the screen has room,
// else 640 x 480) on a screen whose usable area is usable_w x usable_h (0:
// not known). A size larger than the screen becomes the largest 4:3 window
// that fits it, which shows the largest picture, never under the minimum.
WindowSize window_size_for(int want_w, int want_h, int usable_w, int usable_h);

}  // namespace pc
