// The shaded viewer's info panel: the selected point and the view settings.
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace solid {

// Draws the framed panel in the top-right corner of the active page, over
// what is there. mode 1 shows p1, 2 shows p2, 3 the eye augen.
void info_panel(unsigned mode, const ring::vektor* augen, const ring::vektor* p1,
                const ring::vektor* p2, float f, float zoom, int16_t angle, int16_t step);

}  // namespace solid
