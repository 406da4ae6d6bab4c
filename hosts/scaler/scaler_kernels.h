// Inside the scaler: what the plain table scaler (scaler.cpp) and its AVX2
// kernels (scaler_avx2.cpp) share. Only those two files include this.
#pragma once

#include <cstdint>

#include "hosts/scaler/scaler.h"

namespace pc::scaling {

// Per channel (c0 (256 - w) + c1 w + 128) / 256, alpha included.
inline uint32_t mix(uint32_t c0, uint32_t c1, uint32_t w) {
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((c0 & 0xFF00FFu) * iw + (c1 & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const uint32_t ag = (((c0 >> 8) & 0xFF00FFu) * iw + ((c1 >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}

// The palette as opaque pixels, and as planes of blue, green and red bytes
// for byte lookups.
struct Palette {
    uint32_t px[16];
    alignas(16) uint8_t plane[3][16];
};

// The kernels the two paths share in shape: a source row of colour numbers
// through the plan's columns (at least columns from .. to - 1 of out, which
// has the plan's padded width), and two such rows mixed.
struct Kernels {
    void (*row)(const ScalePlan&, const uint8_t* src, const Palette& lut, uint32_t* out, int from, int to);
    void (*mix_rows)(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n);
};

// scaler.cpp: the plain kernels, for every processor.
void row_portable(const ScalePlan& plan, const uint8_t* src, const Palette& lut, uint32_t* out, int from, int to);
void mix_rows_portable(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n);

// scaler_avx2.cpp: the plan's columns encoded for the vector kernels, and
// those kernels; false where the processor has no AVX2.
void plan_vector_columns(ScalePlan* plan);
bool avx2_kernels(Kernels* k);

}  // namespace pc::scaling
