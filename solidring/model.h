// The faceted toroid of the shaded viewer and the per-face results that the
// renderer leaves in it each frame.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "pc/page.h"

namespace solid {

constexpr int kMaxAreas = 150;  // the model's capacity

// A pixel position. Held as a pc::coord: an integer value after truncation,
// but possibly far off the page or not finite, so it never wraps.
struct screen_point {
    pc::coord x;
    pc::coord y;
};

// The four screen corners of one face, x0, y0 .. x3, y3 in vertex order, as
// pc::fillpoly(4, ...) takes them.
using areapoints = pc::coord[8];

struct area {
    ring::vektor p[4];  // model space, w = 1
    int c;              // the face's code: its index, or 0 after clear_obj
};

// Which stored corners of faces 0..number share their bits, so that a frame
// turns and projects each distinct corner once. The renderer's own: it checks
// the index against the faces every frame and rebuilds it when they differ,
// so any contents (junk, a copy from another model) are safe.
struct corner_index {
    int count;                              // distinct corners
    uint16_t slot[kMaxAreas * 4];           // corner k of face i (at 4 i + k) -> its distinct corner
    ring::vektor corner[kMaxAreas * 4];     // the distinct corners, model space
};

struct objekt {
    int number;  // index of the last face in use
    area areas[kMaxAreas];
    // Results of the last frame:
    solid::areapoints areapoints[kMaxAreas];  // pixel space
    float draw_it[kMaxAreas];                 // eye . normal; drawn when >= 0
    // Depth key: the four rotated z summed in float, truncated toward zero.
    // Held as a double so that no scene wraps it; kept through the frame
    // (the renderer needs no drawn mark), NaN when the sum is not a number.
    double zbuffer[kMaxAreas];
    corner_index corners;  // kept by the renderer from frame to frame
};

// Faces 0..number become four corners (0, 0, 0, 1) with code 0.
void clear_obj(objekt* ob);

// Faces 0..143: a ring of radius 50 around z with a tube of radius 15, 12
// rows of 12 faces; number becomes 143. Nothing else is touched.
void define_toroid(objekt* obj);

}  // namespace solid
