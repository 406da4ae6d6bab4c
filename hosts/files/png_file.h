// The visual page as a PNG file: 8-bit indexed with the 16 palette colours,
// and a pixel aspect of 35:48 so that viewers show it at 4:3.
#pragma once

#include <cstdint>
#include <string>

#include "pc/page.h"

namespace pc {

// Each puts the reason for a failure in error. A path given is written in
// place (it may be a device or a pipe).
bool write_page_png(const char* path, const Page& page, const uint32_t rgb[16],
                    std::string* error = nullptr);
// A w x h picture of 0xAARRGGBB pixels, row by row, as an 8-bit RGBA PNG
// (icons, and the picture as the window shows it).
bool write_argb_png(const char* path, int w, int h, const uint32_t* argb, std::string* error = nullptr);
// Writes to the first free name "<program>-NNNN.png" in the current
// directory, never over an existing file, and only whole (no part of a file
// is ever left behind); returns the name, empty on failure.
std::string save_screenshot(const char* program, const Page& page, const uint32_t rgb[16],
                            std::string* error = nullptr);
// The same for a w x h picture of 0xAARRGGBB pixels (as the window shows it).
std::string save_picture(const char* program, int w, int h, const uint32_t* argb,
                         std::string* error = nullptr);

}  // namespace pc
