// The drawing operations' smallest fast paths, inline where page_dispatch.cpp
// and page_fast.cpp call them: a division by a table of reciprocals, a span
// laid by overlapping stores, a glyph row as one masked store, and the walk
// of a line with both ends on the page.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "pc/page.h"

namespace pc::paths {

// ceil(2^32 / d) for d = 1 .. 699: the runs along the major axis of lines
// that lie on the page, and twice the rows of the page.
struct Reciprocals {
    static constexpr long long kEnd = 2 * kPageHeight;
    uint64_t r[kEnd];
    constexpr Reciprocals() : r() {
        for (uint64_t d = 1; d < kEnd; ++d) r[d] = ((uint64_t{1} << 32) + d - 1) / d;
    }
};
inline constexpr Reciprocals kReciprocals;
static_assert(Reciprocals::kEnd >= kPageWidth, "every run along a line on the page");

// floor(a / b) for 0 < b, without a division where |a| < 2^20 and b < 700:
// then |a| * ceil(2^32 / b) exceeds |a| * 2^32 / b by less than 2^20, which
// carries into the whole part only past a multiple of b (2^32 / b > 2^22).
inline long long floor_div_fast(long long a, long long b) {
    const long long m = a < 0 ? -a : a;
    if (m >= (1LL << 20) || b >= Reciprocals::kEnd) {
        const long long q = a / b;
        return q - (a % b != 0 && a < 0 ? 1 : 0);
    }
    const long long q = static_cast<long long>((static_cast<uint64_t>(m) * kReciprocals.r[b]) >> 32);
    return a >= 0 ? q : -q - (q * b != m ? 1 : 0);
}

// Sixteen bytes as one value: a vector register where there is one.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

// Each glyph row byte as eight bytes of 0xFF where its bits are set, so that
// a row of a glyph is one masked 8-byte store.
struct RowMasks {
    uint64_t m[256];
    constexpr RowMasks() : m() {
        for (int bits = 0; bits < 256; ++bits)
            for (int col = 0; col < 8; ++col)
                if (bits & (0x80 >> col)) m[bits] |= uint64_t{0xFF} << (8 * col);
    }
};
inline constexpr RowMasks kRowMasks;

// n >= 1 pixels from d, within one row. Two stores that overlap as much as
// the run is short: nothing of the row is read, so no store waits on a load
// of the line.
inline void run_fast(uint8_t* d, size_t n, uint8_t color) {
    if (n >= 16) {
        Bytes16 ink;
        std::memset(&ink, color, 16);
        for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(d + i, &ink, 16);
        std::memcpy(d + n - 16, &ink, 16);
        return;
    }
    const uint64_t fill = 0x0101010101010101ull * color;
    if (n >= 8) {
        std::memcpy(d, &fill, 8);
        std::memcpy(d + n - 8, &fill, 8);
    } else if (n >= 4) {
        std::memcpy(d, &fill, 4);
        std::memcpy(d + n - 4, &fill, 4);
    } else {
        d[0] = color;
        d[n / 2] = color;
        d[n - 1] = color;
    }
}

// A run of pixels on row y (on the page) from x0 to x1, cut to the page's width.
inline void span_fast(Page* page, long long y, long long x0, long long x1, uint8_t color) {
    x0 = std::max(x0, 0LL);
    x1 = std::min(x1, static_cast<long long>(kPageWidth - 1));
    if (x0 > x1) return;
    run_fast(&page->px[y][x0], static_cast<size_t>(x1 - x0 + 1), color);
}

// Eight pixels of a glyph row at d: 1 bits take the ink (the colour in
// every byte), 0 bits keep d's.
inline void glyph_row_fast(uint8_t* d, uint8_t bits, uint64_t ink) {
    const uint64_t mask = kRowMasks.m[bits];
    uint64_t under;
    std::memcpy(&under, d, 8);
    under = (under & ~mask) | (ink & mask);  // paper pixels keep what lies under
    std::memcpy(d, &under, 8);
}

// walk for a line with both ends on the page, without a division: its
// ratio starts at exactly 1/2, and the slope dv * ceil(2^32 / du) exceeds
// the true one by less than dv / 2^32 a step, by less than 639 * 639 / 2^32
// < 2^-13 in all, while a ratio lies at least 1 / (2 du) > 2^-11 below the
// next whole number: every floor is still the true one.
inline void walk_on_page(Page* page, long long at, long long n, long long dv, long long du,
                  long long ustep, long long vstep, uint8_t color) {
    uint64_t acc = uint64_t{1} << 31;
    const uint64_t slope = static_cast<uint64_t>(dv) * kReciprocals.r[du];
    uint8_t* const base = &page->px[0][0];
    for (long long i = 0; i < n; ++i) {
        base[at + static_cast<long long>(acc >> 32) * vstep] = color;
        acc += slope;
        at += ustep;
    }
}

// Lines with both ends on the page; false, drawing nothing, for others.
inline bool line_on_page_fast(Page* page, long long x1, long long y1, long long x2, long long y2, uint8_t color) {
    if (!(static_cast<unsigned long long>(x1) < kPageWidth && static_cast<unsigned long long>(x2) < kPageWidth &&
          static_cast<unsigned long long>(y1) < kPageHeight && static_cast<unsigned long long>(y2) < kPageHeight))
        return false;
    // The walk of line_walk, set up with selects in place of branches that
    // a line's direction would make as likely one way as the other.
    const long long adx = std::llabs(x2 - x1), ady = std::llabs(y2 - y1);
    const long long xm = -static_cast<long long>(adx >= ady);  // all ones when x is the major axis
    const long long u1 = (x1 & xm) | (y1 & ~xm), v1 = (y1 & xm) | (x1 & ~xm);
    const long long u2 = (x2 & xm) | (y2 & ~xm), v2 = (y2 & xm) | (x2 & ~xm);
    const long long sw = -static_cast<long long>(u1 > u2);  // walk from the smaller u
    const long long ua = (u2 & sw) | (u1 & ~sw), va = (v2 & sw) | (v1 & ~sw);
    const long long vb = (v1 & sw) | (v2 & ~sw);
    const long long du = (adx & xm) | (ady & ~xm), dv = (ady & xm) | (adx & ~xm);
    const long long ustep = (1 & xm) | (kPageWidth & ~xm), vunit = (kPageWidth & xm) | (1 & ~xm);
    const long long vstep = vb >= va ? vunit : -vunit;
    if (du == 0) {
        page->px[y1][x1] = color;
        return true;
    }
    walk_on_page(page, va * vunit + ua * ustep, du + 1, dv, du, ustep, vstep, color);
    return true;
}

}  // namespace pc::paths
