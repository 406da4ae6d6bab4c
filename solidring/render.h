// The shaded renderer: central projection of points and one frame of the
// toroid's faces, tested against the eye and painted in depth order.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "solidring/model.h"

namespace solid {

// The pixel of world point pos seen from the eye augpos on the plane at
// distance f, scaled by r. A point level with the eye (z = eye z) goes to
// (320, 200).
screen_point calc(const ring::vektor* pos, const ring::vektor* augpos, float r, float f);

// One frame: turns every face by rotmat, projects it, tests its normal
// against the eye and paints the faces that pass in ascending key order,
// each in the colour of its key. Draws on the active page; the colour and
// fill style of the last face stay current.
void project(objekt* ob, const ring::vektor* augpos, const ring::matrix* rotmat, float f,
             float zoom);

// The two halves of project, on their own for tests and benchmarks.

// Faces in paint order with their colours, and the frame's key range.
struct paint_list {
    int count;
    uint8_t face[kMaxAreas];
    uint8_t color[kMaxAreas];
    double min, max;  // over every face with a key, drawn or not
};

// Fills areapoints, draw_it and zbuffer of faces 0..number; builds the
// objekt's corner index anew where it does not fit those faces.
void measure_faces(objekt* ob, const ring::vektor* augpos, const ring::matrix* rotmat, float f,
                   float zoom);
// The same, to the bit, without the processor's vector lanes: what
// measure_faces does where it has none, and its reference in the tests.
void measure_faces_plain(objekt* ob, const ring::vektor* augpos, const ring::matrix* rotmat, float f,
                         float zoom);

// The faces with draw_it >= 0, by ascending key and then face index, each
// coloured (key - min) * 15 / (max - min) truncated. Faces whose key is not a
// number have no depth: they are left out of the range and not painted.
void order_faces(const objekt* ob, paint_list* list);

// The colour of key on the scale min..max: 0..15, and 15 when min = max.
int key_colour(double key, double min, double max);

}  // namespace solid
