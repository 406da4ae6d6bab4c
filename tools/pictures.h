// Pictures of the viewers drawn by the viewers themselves, run headless:
// their icons and the frames shown in the README.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/program.h"

namespace pictures {

// The first frame the program shows with the keys given, after it has run
// `frames` more frames (its start keys typed first).
pc::Frame viewer_frame(const pc::Program& program, const char* keys, int frames);

struct Icon {
    int size = 0;
    std::vector<uint32_t> argb;   // size x size, 0xAARRGGBB, row by row
    std::vector<uint8_t> figure;  // 1 where the toroid covers the pixel
    std::vector<uint32_t> plate;  // the same icon with nothing on its plate
};

// The program's toroid alone (no panel, no axis), where it faces the eye
// most, on a dark plate with rounded corners, transparent around; pixels
// are squares, as on the 4:3 screen.
Icon draw_icon(const pc::Program& program, int size);

// What frame draws (any colour but 0), cut square, on a plate of plate_rgb:
// draw_icon's picture of any figure.
Icon icon_of_frame(const pc::Frame& frame, uint32_t plate_rgb, int size);

}  // namespace pictures
