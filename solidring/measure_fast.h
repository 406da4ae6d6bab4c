// The shaded renderer's measuring of faces through the corner index, in
// SSE2 lanes where the processor has them (every x86-64).
#pragma once

#include "core/geometry.h"
#include "solidring/model.h"

#if defined(__SSE2__)
#define RING_MEASURE_FAST 1
#else
#define RING_MEASURE_FAST 0
#endif

namespace solid {

#if RING_MEASURE_FAST
// Measures faces 0..faces-1 through ob's corner index as the plain pass
// does: false, with what was written of no use, where the index does not fit
// the faces (a corner count out of range, a slot past the last corner, a
// corner whose bits differ from the face's).
bool measure_indexed_fast(objekt* ob, int faces, const ring::vektor* augpos, const ring::matrix* rotmat,
                          float f, float zoom);
#endif

}  // namespace solid
