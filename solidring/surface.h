// The dot product and face normal that the shaded renderer's normal test uses.
#pragma once

#include "core/geometry.h"

namespace solid {

// x, y and z only; w takes no part. Summed in double, rounded once.
float dotprod(const ring::vektor* v, const ring::vektor* w);

// The normal (V1 - V0) x (V1 - V2) of the face whose corners are rows 0..2 of
// points (row 3 is not read). Not normalised: its length is the area of the
// parallelogram of the two edges. Writes x, y, z of n; its w stays.
void norm_vektor(const ring::matrix* points, ring::vektor* n);

}  // namespace solid
