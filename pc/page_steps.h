// The plain steps that every way of drawing shares: the exact-range tests,
// a line's walk cut to the page, a polygon's edges and its rows by the
// even-odd rule, a bar's rows. Inline, and given the division and the spans
// they use, so that the plain definitions (page.cpp) and the operations on
// their fast paths (page_dispatch.cpp) each compile them into their own loops.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "pc/page.h"
#include "pc/page_paths.h"

namespace pc::paths {

// Coordinates up to this size are drawn with exact 64-bit integer
// arithmetic (products of two deltas stay below 2^62).
constexpr double kExact = 536870912.0;  // 2^29

inline long long floor_div(long long a, long long b) {  // b > 0
    long long q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

inline long long ceil_div(long long a, long long b) { return -floor_div(-a, b); }  // b > 0

// Whether n truncated coordinates all lie in exact range (NaN does not).
inline bool all_exact(const coord* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kExact)) return false;
    return true;
}

// The vertices truncated to integers, when every coordinate truncates into
// exact range; false otherwise (NaN fails the comparisons). One test for
// all of them, as they almost always pass.
inline bool exact_vertices(int n, const coord* xy, long long* xs, long long* ys) {
    constexpr double lim = kExact + 1;  // |v| < lim <=> |trunc(v)| <= kExact
    bool in = true;
    for (int i = 0; i < 2 * n; ++i) in &= std::fabs(xy[i]) < lim;
    if (!in) return false;
    for (int i = 0; i < n; ++i) {
        xs[i] = static_cast<long long>(xy[2 * i]);
        ys[i] = static_cast<long long>(xy[2 * i + 1]);
    }
    return true;
}

// Bresenham: along the major axis u the minor coordinate v is the exact
// ratio rounded half up, walked from the end with the smaller u (so a line
// and its reverse are the same pixels). The walk starts at the first u
// whose pixel lies on the page and stops after the last, both found from
// the same ratio. False: no pixel of it is on the page.
inline bool line_walk(long long x1, long long y1, long long x2, long long y2, LineWalk* w) {
    constexpr long long W = kPageWidth, H = kPageHeight;
    const long long adx = x2 > x1 ? x2 - x1 : x1 - x2;
    const long long ady = y2 > y1 ? y2 - y1 : y1 - y2;
    const bool xmajor = adx >= ady;
    long long u1 = xmajor ? x1 : y1, v1 = xmajor ? y1 : x1;
    long long u2 = xmajor ? x2 : y2, v2 = xmajor ? y2 : x2;
    const long long ulen = xmajor ? W : H, vlen = xmajor ? H : W;
    if (u1 > u2) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const long long du = u2 - u1;
    const long long dv = v2 > v1 ? v2 - v1 : v1 - v2;
    const long long sv = v2 >= v1 ? 1 : -1;
    long long a = std::max(u1, 0LL);
    long long b = std::min(u2, ulen - 1);
    // v = v1 + sv * q(u) stays on the page while q lies in [k_lo, k_hi].
    const long long k_lo = sv > 0 ? -v1 : v1 - (vlen - 1);
    const long long k_hi = sv > 0 ? vlen - 1 - v1 : v1;
    if (k_lo > k_hi) return false;
    const long long den = 2 * du;
    if (dv == 0) {
        if (k_lo > 0 || k_hi < 0) return false;  // q is always 0
    } else {
        // q(u) = floor((2 (u - u1) dv + du) / (2 du)) >= k  <=>  u >= u1 + ceil((2 du k - du) / (2 dv))
        if (k_lo > 0) a = std::max(a, u1 + ceil_div(den * k_lo - du, 2 * dv));
        b = std::min(b, u1 + ceil_div(den * (k_hi + 1) - du, 2 * dv) - 1);
    }
    if (a > b) return false;
    const long long num = 2 * (a - u1) * dv + du;
    w->q = du == 0 || a == u1 ? 0 : num / den;
    w->r = du == 0 ? 0 : a == u1 ? du : num % den;
    w->at = xmajor ? v1 * W + a : a * W + v1;  // the pixel at (u, v1)
    w->n = b - a + 1;
    w->dv = dv;
    w->du = du;
    w->ustep = xmajor ? 1 : W;
    w->vstep = xmajor ? sv * W : sv;
    return true;
}

// The edges of a polygon that cross rows of the page; false when none does.
// Each edge's step a row is divided by `divide`, floor_div or its like.
template <auto divide>
bool edges_by(int n, const long long* xs, const long long* ys, Edges* e) {
    constexpr long long H = kPageHeight;
    e->n = 0;
    e->ymin = H;
    e->ymax = -1;
    e->reach = 0;
    int first_dir = 0, last_dir = 0;
    e->turns = 0;
    for (int i = 0; i < n; ++i) e->reach = std::max({e->reach, std::llabs(xs[i]), std::llabs(ys[i])});
    for (int i = 0; i < n && e->n < Edges::kMax; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;  // not a remainder: that divides
        long long xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
        if (ya == yb) continue;
        const int dir = yb > ya ? 1 : -1;
        e->turns += last_dir != 0 && dir != last_dir;
        if (first_dir == 0) first_dir = dir;
        last_dir = dir;
        if (ya > yb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        // An edge owns its upper end: rows ya .. yb - 1, cut to the page.
        const long long first = std::max(ya, 0LL), end = std::min(yb, H);
        if (first >= end) continue;
        e->goes_down[e->n] = dir > 0;
        EdgeWalk& w = e->edge[e->n++];
        const long long den = yb - ya, dx = xb - xa;
        const long long num = (first - ya) * dx;
        const long long q = first == ya ? 0 : floor_div(num, den);
        w.first = first;
        w.end = end;
        w.at = {xa + q, num - q * den, den};
        w.step_whole = divide(dx, den);
        w.step_frac = dx - w.step_whole * den;
        e->ymin = std::min(e->ymin, first);
        e->ymax = std::max(e->ymax, end - 1);
    }
    e->turns += first_dir != last_dir;
    return e->ymin <= e->ymax;
}

// Row by row, the crossings of the edges sorted; the pixels whose centres
// lie between the first and second, the third and fourth, ... laid by `span`.
template <auto span>
void rows_by(Page* page, const Edges& e, uint8_t color) {
    EdgeWalk edge[Edges::kMax];
    std::copy(e.edge, e.edge + e.n, edge);
    long long cross[Edges::kMax];
    for (long long y = e.ymin; y <= e.ymax; ++y) {
        int nc = 0;
        for (int i = 0; i < e.n; ++i) {
            EdgeWalk& w = edge[i];
            if (y < w.first || y >= w.end) continue;
            // Insertion sort: a row holds a handful of crossings.
            const long long key = w.at.key();
            int k = nc++;
            while (k > 0 && key < cross[k - 1]) {
                cross[k] = cross[k - 1];
                --k;
            }
            cross[k] = key;
            w.advance();
        }
        for (int k = 0; k + 1 < nc; k += 2) {
            const long long x0 = (cross[k] + 1) >> 1, x1 = cross[k + 1] >> 1;
            if (x0 <= x1) span(page, y, x0, x1, color);
        }
    }
}

// A bar's rows, cut to the page, each laid by `span`.
template <auto span>
void bar_by(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    if (top > bottom) std::swap(top, bottom);
    top = std::max(top, 0);
    bottom = std::min(bottom, kPageHeight - 1);
    if (left > right) std::swap(left, right);
    for (int y = top; y <= bottom; ++y) span(page, y, left, right, color);
}

}  // namespace pc::paths
