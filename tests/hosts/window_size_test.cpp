// The window's first size from the options and the screen's usable area.
#include "hosts/window/window_size.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSize, TheSizeAskedForWithinTheScreen) {
    struct Case {
        int want_w, want_h, usable_w, usable_h;
        pc::WindowSize size;
    };
    const Case cases[] = {
        // The default: 960 x 720 where the screen has room, else 640 x 480.
        {0, 0, 1920, 1080, {960, 720, false}},
        {0, 0, 1000, 780, {960, 720, false}},
        {0, 0, 999, 1080, {640, 480, false}},
        {0, 0, 800, 600, {640, 480, false}},
        {0, 0, 0, 0, {640, 480, false}},
        // What fits is kept, whatever its shape; an unknown screen keeps it too.
        {800, 600, 800, 600, {800, 600, false}},
        {1600, 480, 1920, 1080, {1600, 480, false}},
        {4000, 3000, 0, 0, {4000, 3000, false}},
        // Larger: the largest 4:3 window that fits, never under 640 x 480.
        {4000, 3000, 800, 600, {800, 600, true}},
        {1600, 1200, 1920, 1050, {1400, 1050, true}},
        {2000, 500, 1920, 1080, {1440, 1080, true}},
        {700, 500, 1366, 450, {640, 480, true}},
        {641, 481, 640, 480, {640, 480, true}},
        {1000, 1000, 803, 601, {800, 600, true}},
    };
    for (const Case& c : cases) {
        const pc::WindowSize s = pc::window_size_for(c.want_w, c.want_h, c.usable_w, c.usable_h);
        EXPECT_EQ(s.w, c.size.w) << c.want_w << "x" << c.want_h << " on " << c.usable_w << "x" << c.usable_h;
        EXPECT_EQ(s.h, c.size.h) << c.want_w << "x" << c.want_h << " on " << c.usable_w << "x" << c.usable_h;
        EXPECT_EQ(s.fitted, c.size.fitted) << c.want_w << "x" << c.want_h << " on " << c.usable_w << "x" << c.usable_h;
    }
}

}  // namespace
