// A page turned into 32-bit pixels through its 16 colours, as a screen
// shows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/page.h"

namespace pc {

// Writes 0xAARRGGBB pixels, alpha opaque, rows pitch bytes apart.
void page_to_pixels(const Page& page, const uint32_t rgb[16], uint32_t* dst, size_t pitch);
// The same with a plain table lookup per pixel, whatever the processor.
void page_to_pixels_portable(const Page& page, const uint32_t rgb[16], uint32_t* dst, size_t pitch);

}  // namespace pc
