// The dot product and face normal that the shaded renderer's normal test uses.
#pragma once

#include "core/geometry.h"

namespace solid {

// Both inline: the renderer uses them on every face, and in its loop they
// keep the normal in registers.

// x, y and z only; w takes no part. Summed in double, rounded once.
inline float dotprod(const ring::vektor* v, const ring::vektor* w) {
    const double sum = static_cast<double>(v->x) * w->x + static_cast<double>(v->y) * w->y +
                       static_cast<double>(v->z) * w->z;
    return static_cast<float>(sum);
}

// The normal (V1 - V0) x (V1 - V2) of the face whose corners are rows 0..2 of
// points (row 3 is not read). Not normalised: its length is the area of the
// parallelogram of the two edges. Writes x, y, z of n; its w stays.
inline void norm_vektor(const ring::matrix* points, ring::vektor* n) {
    const float* p0 = points->m[0];
    const float* p1 = points->m[1];
    const float* p2 = points->m[2];
    // The two edges meeting at vertex 1, each component rounded to float.
    const float v[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float w[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
    auto cross = [](float a, float b, float c, float d) {
        return static_cast<float>(static_cast<double>(a) * b - static_cast<double>(c) * d);
    };
    n->x = cross(v[1], w[2], v[2], w[1]);
    n->y = cross(v[2], w[0], v[0], w[2]);
    n->z = cross(v[0], w[1], v[1], w[0]);
}

}  // namespace solid
