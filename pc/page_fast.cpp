// The drawing operations' fast paths: the same pixels as the plain walks of
// page.cpp, with fewer branches and divisions. Held to them by the tests.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pc/page_paths.h"

namespace pc::paths {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int W = kPageWidth;

// Lines up to this long walk in 32.32 fixed point, longer ones in 64.64.
constexpr long long kShortLine = 1 << 20;

// The minor coordinate of a line as a fixed-point number with F fraction
// bits, rounded up: the walk then has no chain of dependent steps but one
// add. It stays exact: after at most 640 steps it exceeds the true ratio by
// less than 641 * 2^-F, while a true ratio lies at least 1 / (2 du) below
// the next whole number (2^-21 for short lines, 2^-31 for any), so every
// floor is the true one. q + r / (2 du) is the ratio at the first pixel.
template <class Fixed, int F>
void walk(Page* page, long long at, long long n, long long q, long long r, long long dv,
          long long du, long long ustep, long long vstep, uint8_t color) {
    const Fixed den = static_cast<Fixed>(2 * du);
    Fixed acc = (static_cast<Fixed>(q) << F) + (((static_cast<Fixed>(r) << F) + den - 1) / den);
    const Fixed slope = ((static_cast<Fixed>(dv) << F) + static_cast<Fixed>(du) - 1) / static_cast<Fixed>(du);
    uint8_t* const base = &page->px[0][0];
    for (long long i = 0; i < n; ++i) {
        base[at + static_cast<long long>(acc >> F) * vstep] = color;
        acc += slope;
        at += ustep;
    }
}

// The crossing of an exact walk in fixed point with 32 fraction bits, for
// polygons whose vertices lie within +-2^12, so den <= 2^13. x starts at
// the crossing rounded up, and each step is rounded up: to a unit of 2^-32
// where den >= W, by less than den units where the step's fraction comes
// from the table of reciprocals (den < W). Over a page of rows x so runs
// above the crossing by less than 350 * 639 < 2^18 units, while a crossing
// n / den that is not a whole number lies at least 2^32 / den >= 2^19
// units from the whole numbers on either side: so the whole part of x is
// floor, and that of x + kToCeil is ceil, of the crossing.
struct FixedWalk {
    static constexpr int kFraction = 32;
    static constexpr long long kLimit = 1 << 12;
    static constexpr long long kToCeil = (1LL << kFraction) - (1LL << 18);
    long long first, end;
    long long x, step;  // in units of 2^-32
    static FixedWalk from(const EdgeWalk& e) {
        const long long den = e.at.den;
        // whole + frac / den in fixed point, rounded up; frac < den <= 2^13.
        auto scaled = [den](long long whole, long long frac) {
            const long long t = frac == 0 ? 0 : (frac << kFraction) / den;
            return whole * (1LL << kFraction) + t + (t * den == frac << kFraction ? 0 : 1);
        };
        const long long step = den < W ? e.step_whole * (1LL << kFraction) +
                                             e.step_frac * static_cast<long long>(kReciprocals.r[den])
                                       : scaled(e.step_whole, e.step_frac);
        return {e.first, e.end, scaled(e.at.whole, e.at.frac), step};
    }
    long long left() const { return (x + kToCeil) >> kFraction; }  // ceil
    long long right() const { return x >> kFraction; }             // floor
    void advance() { x += step; }
};

// The two walks of a polygon that is monotone in y (each row crosses its
// outline twice): one run of edges going down, one going up, each run's
// rows following on without a gap. Walked side by side, one span a row:
// the pixels whose centres lie between the crossings.
template <class Walk>
void fill_two_sides(Page* page, const Walk* down, int nd, const Walk* up, int nu, uint8_t color) {
    // Copies in locals: the stores of the spans could otherwise alias the
    // walks' state and keep it out of registers.
    Walk a = down[0], b = up[0];
    int ia = 0, ib = 0;
    long long y = a.first;
    for (;;) {
        const long long stop = std::min(a.end, b.end);
        for (; y < stop; ++y) {
            const long long x0 = std::min(a.left(), b.left()), x1 = std::max(a.right(), b.right());
            if (x0 <= x1) span_fast(page, y, x0, x1, color);
            a.advance();
            b.advance();
        }
        if (y == a.end) {
            if (++ia == nd) return;
            a = down[ia];
        }
        if (y == b.end) {
            if (++ib == nu) return;
            b = up[ib];
        }
    }
}

// Edges sorted by their first row; a handful at most.
void sort_by_first(EdgeWalk* e, int n) {
    for (int i = 1; i < n; ++i)
        for (int k = i; k > 0 && e[k].first < e[k - 1].first; --k) std::swap(e[k], e[k - 1]);
}

}  // namespace

void walk_fast(Page* page, const LineWalk& w, uint8_t color) {
    if (w.du == 0) {
        (&page->px[0][0])[w.at] = color;
        return;
    }
    if (w.du <= kShortLine)
        walk<uint64_t, 32>(page, w.at, w.n, w.q, w.r, w.dv, w.du, w.ustep, w.vstep, color);
    else
        walk<u128, 64>(page, w.at, w.n, w.q, w.r, w.dv, w.du, w.ustep, w.vstep, color);
}

void fill_monotone_fast(Page* page, const Edges& e, uint8_t color) {
    // Every row from ymin to ymax meets one edge of each run: the rows of
    // the page that the polygon spans, cut alike on both sides.
    EdgeWalk down[Edges::kMax], up[Edges::kMax];
    int nd = 0, nu = 0;
    for (int i = 0; i < e.n; ++i) (e.goes_down[i] ? down[nd++] : up[nu++]) = e.edge[i];
    sort_by_first(down, nd);
    sort_by_first(up, nu);
    if (e.reach > FixedWalk::kLimit) {
        fill_two_sides(page, down, nd, up, nu, color);
        return;
    }
    FixedWalk fdown[Edges::kMax], fup[Edges::kMax];
    for (int i = 0; i < nd; ++i) fdown[i] = FixedWalk::from(down[i]);
    for (int i = 0; i < nu; ++i) fup[i] = FixedWalk::from(up[i]);
    fill_two_sides(page, fdown, nd, fup, nu, color);
}

}  // namespace pc::paths
