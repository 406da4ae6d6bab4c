// The project's own 8 x 8 font, drawn as text in font.cpp. The build
// writes it into the driver file; tests use it to read text back.
#pragma once

#include "pc/page.h"

namespace pc {

const Font& builtin_font();

}  // namespace pc
