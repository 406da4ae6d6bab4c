// Pictures of the viewers drawn by the viewers themselves, run headless:
// their icons and the frames shown in the README.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"

namespace pictures {

// The viewers by program name: wirering, wirering-b, solidring.
bool known_program(const std::string& program);

// The first frame the program shows with the keys given, after it has run
// `frames` more frames (solidring's help page is left with a space first).
pc::Frame viewer_frame(const std::string& program, const char* keys, int frames);

// Runs the program's viewer on the host until its script ends.
void run_viewer(const std::string& program, pc::HeadlessHost* host);

struct Icon {
    int size = 0;
    std::vector<uint32_t> argb;   // size x size, 0xAARRGGBB, row by row
    std::vector<uint8_t> figure;  // 1 where the toroid covers the pixel
};

// The program's toroid alone (no panel, no axis), where it faces the eye
// most, on a dark plate with rounded corners, transparent around; pixels
// are squares, as on the 4:3 screen.
Icon draw_icon(const std::string& program, int size);

}  // namespace pictures
