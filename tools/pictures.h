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

// The program's toroid alone (no panel, no axis) as a size x size picture,
// 0xAARRGGBB, transparent around it; pixels are squares, as on the 4:3 screen.
std::vector<uint32_t> draw_icon(const pc::Program& program, int size);

}  // namespace pictures
