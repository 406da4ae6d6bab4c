// Wire objects: ordered points with pen codes, and the builders that fill them.
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace wire {

// One point of a wire object. c > 0 draws a line from the previous point to
// this one in colour c; c <= 0 only moves the pen. Point 0's c never draws.
struct col_point {
    ring::vektor p;
    int16_t c;
};

constexpr int kMaxPoints = 500;

// Points 0..number are in use; number is never negative.
struct objekt {
    int16_t number;
    col_point point[kMaxPoints];
};

// Pen codes of the viewer's objects.
constexpr int16_t kPenMove = 0;
constexpr int16_t kPenAxis = 5;
constexpr int16_t kPenCrossPlus = 6;
constexpr int16_t kPenCrossMinus = 7;
constexpr int16_t kPenToroid = 10;

// Points 0..ob->number (set by the caller) to (0, 0, 0, 1) with pen code cl.
void clear_obj(objekt* ob, int16_t cl);

// Destination first.
void copy_point(col_point* p1, const col_point* p2);

// The two-point axis from p1 to p2, both with the axis pen.
void create_axis(ring::vektor p1, ring::vektor p2, objekt* achse);

// The wire toroid around the z axis with `sections` tube rings of `sections`
// segments each. Needs sections * (sections + 1) * 3 <= kMaxPoints, that is
// at most 12 sections; the viewer builds 6 or 12.
void define_toroid(objekt* obj, unsigned sections);

}  // namespace wire
