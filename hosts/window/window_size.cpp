// The window's first size from the options and the screen.
#include "hosts/window/window_size.h"

#include <algorithm>

namespace pc {

WindowSize window_size_for(int want_w, int want_h, int usable_w, int usable_h) {
    const bool known = usable_w > 0 && usable_h > 0;
    if (want_w <= 0 || want_h <= 0) {
        if (known && usable_w >= 1000 && usable_h >= 780) return {960, 720, false};
        return {kMinWindowWidth, kMinWindowHeight, false};
    }
    if (!known || (want_w <= usable_w && want_h <= usable_h)) return {want_w, want_h, false};
    // Whole 4 x 3 steps, so that the picture fills the window exactly.
    const int step = std::min(usable_w / 4, usable_h / 3);
    return {std::max(kMinWindowWidth, 4 * step), std::max(kMinWindowHeight, 3 * step), true};
}

}  // namespace pc
