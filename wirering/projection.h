// Central and stereo projection of wire objects onto the active page.
#pragma once

#include "core/geometry.h"
#include "wirering/model.h"

namespace wire {

// The stereo pair's colours; the viewer makes them a dim green and red.
constexpr int kFirstEyeColour = 2;
constexpr int kSecondEyeColour = 4;

// Draws ob scaled by zoom about the world origin and projected from the eye
// at augpos onto the plane z = f, in each line's pen colour. Plane units are
// pixels with the plane's origin at (320, 175) and plane y upward.
void project(const objekt* ob, const ring::vektor* augpos, float f, float zoom);

// The same for two eyes: augpos in the first eye's colour, augpos moved by
// dx along x in the second's. Pen codes only say draw or move here.
void ddd_project(const objekt* ob, const ring::vektor* augpos, float f, float zoom, float dx);

}  // namespace wire
