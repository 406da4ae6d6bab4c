// A program's own toroid as its window icon, 0xAARRGGBB row by row; the
// data is written at build time by ringpictures, one file a program.
#pragma once

#include <cstdint>

namespace ring {

constexpr int kIconSize = 64;
extern const uint32_t kIcon[kIconSize * kIconSize];

}  // namespace ring
