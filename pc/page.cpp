// Drawing on a page: exact integer lines and polygons, cut at the page's
// edges, with far-off coordinates first cut in floating point.
#include "pc/page.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace pc {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int W = kPageWidth;
constexpr int H = kPageHeight;

// Coordinates up to this size are drawn with exact 64-bit integer
// arithmetic (products of two deltas stay below 2^62).
constexpr double kExact = 536870912.0;  // 2^29
// Far-off geometry is first cut to this margin around the page.
constexpr double kMargin = 1048576.0;  // 2^20

bool finite(coord v) { return std::isfinite(v); }

void plot(Page* page, long long x, long long y, uint8_t color) {
    if (x >= 0 && x < W && y >= 0 && y < H) page->px[y][x] = color;
}

// Sixteen bytes as one value: a vector register where there is one.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

// For a run of n = 0..32 bytes, 0xFF in the bytes it covers.
struct SpanMasks {
    alignas(16) uint8_t m[33][32];
    constexpr SpanMasks() : m() {
        for (int n = 0; n <= 32; ++n)
            for (int i = 0; i < n; ++i) m[n][i] = 0xFF;
    }
};
constexpr SpanMasks kSpanMasks;

// A run of pixels on row y (on the page) from x0 to x1 (x0 <= x1), cut to
// the page's width.
inline void span(Page* page, long long y, long long x0, long long x1, uint8_t color) {
    x0 = std::max(x0, 0LL);
    x1 = std::min(x1, static_cast<long long>(W - 1));
    if (x0 > x1) return;
    uint8_t* d = &page->px[y][x0];
    const size_t n = static_cast<size_t>(x1 - x0 + 1);
    const uint64_t fill = 0x0101010101010101ull * color;
    if (n <= 32 && x0 + 32 <= W) {
        // Most spans: 32 bytes of the row read, the span's laid in by a
        // mask, written back; no branch on the length to mispredict.
        Bytes16 lo, hi;
        std::memcpy(&lo, d, 16);
        std::memcpy(&hi, d + 16, 16);
        Bytes16 ink, mlo, mhi;
        std::memset(&ink, color, 16);
        std::memcpy(&mlo, kSpanMasks.m[n], 16);
        std::memcpy(&mhi, kSpanMasks.m[n] + 16, 16);
        lo = (lo & ~mlo) | (ink & mlo);
        hi = (hi & ~mhi) | (ink & mhi);
        std::memcpy(d, &lo, 16);
        std::memcpy(d + 16, &hi, 16);
        return;
    }
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) d[i] = color;
        return;
    }
    // Eight bytes a store, the last store overlapping: spans are short, and
    // an inlined string instruction costs more to start than they take.
    for (size_t i = 0; i + 8 <= n; i += 8) std::memcpy(d + i, &fill, 8);
    std::memcpy(d + n - 8, &fill, 8);
}

long long floor_div(long long a, long long b) {  // b > 0
    long long q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

long long ceil_div(long long a, long long b) { return -floor_div(-a, b); }  // b > 0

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

// ceil(2^32 / d) for d = 1 .. 639, the runs along the major axis of lines
// that lie on the page.
struct Reciprocals {
    uint64_t r[W];
    constexpr Reciprocals() : r() {
        for (uint64_t d = 1; d < W; ++d) r[d] = ((uint64_t{1} << 32) + d - 1) / d;
    }
};
constexpr Reciprocals kReciprocals;

// floor(a / b) for 0 < b < W, without a division where |a| < 2^20: then
// |a| * ceil(2^32 / b) exceeds |a| * 2^32 / b by less than 2^20, which
// carries into the whole part only past a multiple of b.
long long floor_div_by_table(long long a, long long b) {
    if (!(a > -(1LL << 20) && a < (1LL << 20))) return floor_div(a, b);
    const long long m = a < 0 ? -a : a;
    const long long q = static_cast<long long>((static_cast<uint64_t>(m) * kReciprocals.r[b]) >> 32);
    return a >= 0 ? q : -q - (q * b != m ? 1 : 0);
}

// walk for a line with both ends on the page, without a division: its
// ratio starts at exactly 1/2, and the slope dv * ceil(2^32 / du) exceeds
// the true one by less than dv / 2^32 a step, by less than 639 * 639 / 2^32
// < 2^-13 in all, while a ratio lies at least 1 / (2 du) > 2^-11 below the
// next whole number: every floor is still the true one.
void walk_on_page(Page* page, long long at, long long n, long long dv, long long du,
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

// Bresenham between integer ends: along the major axis u the minor
// coordinate v is the exact ratio rounded half up, walked from the end with
// the smaller u (so a line and its reverse are the same pixels). The walk
// starts at the first u whose pixel lies on the page and stops after the
// last, both found from the same ratio.
void int_line(Page* page, long long x1, long long y1, long long x2, long long y2, uint8_t color) {
    if (static_cast<unsigned long long>(x1) < W && static_cast<unsigned long long>(x2) < W &&
        static_cast<unsigned long long>(y1) < H && static_cast<unsigned long long>(y2) < H) {
        // Both ends on the page, as most are: the same walk, set up with
        // selects in place of branches that a line's direction would make
        // as likely one way as the other.
        const long long adx = std::llabs(x2 - x1), ady = std::llabs(y2 - y1);
        const long long xm = -static_cast<long long>(adx >= ady);  // all ones when x is the major axis
        const long long u1 = (x1 & xm) | (y1 & ~xm), v1 = (y1 & xm) | (x1 & ~xm);
        const long long u2 = (x2 & xm) | (y2 & ~xm), v2 = (y2 & xm) | (x2 & ~xm);
        const long long sw = -static_cast<long long>(u1 > u2);  // walk from the smaller u
        const long long ua = (u2 & sw) | (u1 & ~sw), va = (v2 & sw) | (v1 & ~sw);
        const long long vb = (v1 & sw) | (v2 & ~sw);
        const long long du = (adx & xm) | (ady & ~xm), dv = (ady & xm) | (adx & ~xm);
        const long long ustep = (1 & xm) | (W & ~xm), vunit = (W & xm) | (1 & ~xm);
        const long long vstep = vb >= va ? vunit : -vunit;
        if (du == 0) {
            page->px[y1][x1] = color;
            return;
        }
        walk_on_page(page, va * vunit + ua * ustep, du + 1, dv, du, ustep, vstep, color);
        return;
    }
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
    if (k_lo > k_hi) return;
    const long long den = 2 * du;
    if (dv == 0) {
        if (k_lo > 0 || k_hi < 0) return;  // q is always 0
    } else {
        // q(u) = floor((2 (u - u1) dv + du) / (2 du)) >= k  <=>  u >= u1 + ceil((2 du k - du) / (2 dv))
        if (k_lo > 0) a = std::max(a, u1 + ceil_div(den * k_lo - du, 2 * dv));
        b = std::min(b, u1 + ceil_div(den * (k_hi + 1) - du, 2 * dv) - 1);
    }
    if (a > b) return;
    if (du == 0) {  // a single point
        page->px[y1][x1] = color;
        return;
    }
    const long long num = 2 * (a - u1) * dv + du;
    const long long q = a == u1 ? 0 : num / den;
    const long long r = a == u1 ? du : num % den;
    long long at = xmajor ? v1 * W + a : a * W + v1;  // the pixel at (u, v1)
    const long long ustep = xmajor ? 1 : W;
    const long long vstep = xmajor ? sv * W : sv;
    if (du <= kShortLine)
        walk<uint64_t, 32>(page, at, b - a + 1, q, r, dv, du, ustep, vstep, color);
    else
        walk<u128, 64>(page, at, b - a + 1, q, r, dv, du, ustep, vstep, color);
}

struct Pt {
    double x, y;
};

// The page with a margin around it, as four half-planes; scaled down by 2^k
// together with the points it cuts.
struct Box {
    double edge[4];  // x >= edge[0], x <= edge[1], y >= edge[2], y <= edge[3]
    int k;
    explicit Box(int scale)
        : edge{std::ldexp(-kMargin, -scale), std::ldexp(W + kMargin, -scale),
               std::ldexp(-kMargin, -scale), std::ldexp(H + kMargin, -scale)},
          k(scale) {}
    bool inside(const Pt& p, int side) const {
        switch (side) {
            case 0: return p.x >= edge[0];
            case 1: return p.x <= edge[1];
            case 2: return p.y >= edge[2];
            default: return p.y <= edge[3];
        }
    }
    // Where the line through p and q meets a side's line. The line is held
    // as x * dy - y * dx = c with c = cross(p, q): far-off ends do not swamp
    // the result, as interpolating from one of them would.
    Pt intersect(const Pt& p, const Pt& q, int side) const {
        const double dx = q.x - p.x, dy = q.y - p.y;
        const double c = cross(p.x, q.y, p.y, q.x);
        const double e = edge[side];
        if (side < 2) return {e, (e * dy - c) / dx};
        return {(c + e * dx) / dy, e};
    }
    long long to_int(double v) const {
        const double lim = 2 * kMargin;
        return static_cast<long long>(std::llround(std::clamp(std::ldexp(v, k), -lim, lim)));
    }
    // a * b - c * d with the products' rounding errors kept (fma gives them
    // exactly), so that two huge, nearly equal products leave the right rest.
    static double cross(double a, double b, double c, double d) {
        const double p1 = a * b, p2 = c * d;
        const double e1 = std::fma(a, b, -p1), e2 = std::fma(c, d, -p2);
        return (p1 - p2) + (e1 - e2);
    }
};

// The power of two that brings every coordinate below 2^400, so that the
// products above cannot overflow; the points are scaled by it.
int prescale(Pt* pts, int n) {
    double biggest = 0;
    for (int i = 0; i < n; ++i) biggest = std::max({biggest, std::fabs(pts[i].x), std::fabs(pts[i].y)});
    int e = 0;
    std::frexp(biggest, &e);
    const int k = e > 400 ? e - 400 : 0;
    for (int i = 0; i < n; ++i) pts[i] = {std::ldexp(pts[i].x, -k), std::ldexp(pts[i].y, -k)};
    return k;
}

// Cuts a line to the margin box side by side; false when nothing is left.
bool cut_far_line(Pt a, Pt b, long long out[4]) {
    Pt ends[2] = {a, b};
    const Box box(prescale(ends, 2));
    for (int side = 0; side < 4; ++side) {
        const bool ain = box.inside(ends[0], side), bin = box.inside(ends[1], side);
        if (!ain && !bin) return false;
        if (!ain) ends[0] = box.intersect(ends[0], ends[1], side);
        if (!bin) ends[1] = box.intersect(ends[0], ends[1], side);
    }
    out[0] = box.to_int(ends[0].x);
    out[1] = box.to_int(ends[0].y);
    out[2] = box.to_int(ends[1].x);
    out[3] = box.to_int(ends[1].y);
    return true;
}

bool all_exact(const coord* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kExact)) return false;
    return true;
}

// An edge crossing of a scanline at x = whole + frac / den, 0 <= frac < den.
struct Crossing {
    long long whole, frac, den;
    // Pixels only see the crossing's cell and whether it falls on a pixel
    // centre: crossings inside the same cell give the same spans in either
    // order, so this key sorts them well enough, and cheaply.
    long long key() const { return 2 * whole + (frac != 0 ? 1 : 0); }
};

// One edge walked down the rows: its crossing moves by step_whole and
// step_frac / den a row, exactly, without a division per row.
struct EdgeWalk {
    long long first, end;  // the rows it crosses: first <= y < end
    Crossing at;
    long long step_whole, step_frac;
    long long left() const { return at.whole + (at.frac != 0 ? 1 : 0); }  // ceil
    long long right() const { return at.whole; }                          // floor
    void advance() {
        // Without a branch: the carry is as likely as not, row by row.
        at.frac += step_frac;
        const long long carry = at.frac >= at.den ? 1 : 0;
        at.frac -= carry * at.den;
        at.whole += step_whole + carry;
    }
};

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
            if (x0 <= x1) span(page, y, x0, x1, color);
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

// Even-odd scanline fill of a polygon with integer vertices in exact range.
void fill_int(Page* page, int n, const long long* xs, const long long* ys, uint8_t color) {
    constexpr int kMaxEdges = 16;
    EdgeWalk edges[kMaxEdges];
    bool goes_down[kMaxEdges];
    int ne = 0;
    long long ymin = H, ymax = -1;
    // Turns of the outline between going down and going up, round the whole
    // outline: two when the polygon is monotone in y.
    int turns = 0, first_dir = 0, last_dir = 0;
    for (int i = 0; i < n && ne < kMaxEdges; ++i) {
        const int j = (i + 1) % n;
        long long xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
        if (ya == yb) continue;
        const int dir = yb > ya ? 1 : -1;
        turns += last_dir != 0 && dir != last_dir;
        if (first_dir == 0) first_dir = dir;
        last_dir = dir;
        if (ya > yb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        // An edge owns its upper end: rows ya .. yb - 1, cut to the page.
        const long long first = std::max(ya, 0LL), end = std::min(yb, static_cast<long long>(H));
        if (first >= end) continue;
        goes_down[ne] = dir > 0;
        EdgeWalk& e = edges[ne++];
        const long long den = yb - ya, dx = xb - xa;
        const long long num = (first - ya) * dx;
        const long long q = first == ya ? 0 : floor_div(num, den);  // on the page: no division
        e.first = first;
        e.end = end;
        e.at = {xa + q, num - q * den, den};
        e.step_whole = den < W ? floor_div_by_table(dx, den) : floor_div(dx, den);
        e.step_frac = dx - e.step_whole * den;
        ymin = std::min(ymin, first);
        ymax = std::max(ymax, end - 1);
    }
    if (ymin > ymax) return;
    turns += first_dir != last_dir;
    if (turns <= 2) {
        // Every row from ymin to ymax meets one edge of each run: the rows of
        // the page that the polygon spans, cut alike on both sides.
        EdgeWalk down[kMaxEdges], up[kMaxEdges];
        int nd = 0, nu = 0;
        for (int i = 0; i < ne; ++i) (goes_down[i] ? down[nd++] : up[nu++]) = edges[i];
        sort_by_first(down, nd);
        sort_by_first(up, nu);
        bool small = true;
        for (int i = 0; i < n; ++i)
            small = small && std::llabs(xs[i]) <= FixedWalk::kLimit && std::llabs(ys[i]) <= FixedWalk::kLimit;
        if (!small) {
            fill_two_sides(page, down, nd, up, nu, color);
            return;
        }
        FixedWalk fdown[kMaxEdges], fup[kMaxEdges];
        for (int i = 0; i < nd; ++i) fdown[i] = FixedWalk::from(down[i]);
        for (int i = 0; i < nu; ++i) fup[i] = FixedWalk::from(up[i]);
        fill_two_sides(page, fdown, nd, fup, nu, color);
        return;
    }
    long long cross[kMaxEdges];
    for (long long y = ymin; y <= ymax; ++y) {
        int nc = 0;
        for (int i = 0; i < ne; ++i) {
            EdgeWalk& e = edges[i];
            if (y < e.first || y >= e.end) continue;
            // Insertion sort: a row holds a handful of crossings.
            const long long key = e.at.key();
            int k = nc++;
            while (k > 0 && key < cross[k - 1]) {
                cross[k] = cross[k - 1];
                --k;
            }
            cross[k] = key;
            e.advance();
        }
        // Pixels whose centre lies within [left, right] of each pair.
        for (int k = 0; k + 1 < nc; k += 2) {
            const long long x0 = (cross[k] + 1) >> 1, x1 = cross[k + 1] >> 1;
            if (x0 <= x1) span(page, y, x0, x1, color);
        }
    }
}

}  // namespace

void page_clear(Page* page, uint8_t color) { std::memset(page->px, color, sizeof page->px); }

void page_line(Page* page, coord x1, coord y1, coord x2, coord y2, uint8_t color) {
    coord v[4] = {x1, y1, x2, y2};
    for (coord& c : v) {
        if (!finite(c)) return;
        c = truncate(c);
    }
    if (all_exact(v, 4)) {
        int_line(page, static_cast<long long>(v[0]), static_cast<long long>(v[1]),
                 static_cast<long long>(v[2]), static_cast<long long>(v[3]), color);
        return;
    }
    long long cut[4];
    if (cut_far_line({v[0], v[1]}, {v[2], v[3]}, cut))
        int_line(page, cut[0], cut[1], cut[2], cut[3], color);
}

void page_rectangle(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    page_line(page, left, top, right, top, color);
    page_line(page, right, top, right, bottom, color);
    page_line(page, right, bottom, left, bottom, color);
    page_line(page, left, bottom, left, top, color);
}

void page_bar(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    if (top > bottom) std::swap(top, bottom);
    top = std::max(top, 0);
    bottom = std::min(bottom, H - 1);
    if (left > right) std::swap(left, right);
    for (int y = top; y <= bottom; ++y) span(page, y, left, right, color);
}

void page_fillpoly(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline) {
    constexpr int kMaxVertices = 8;
    if (n <= 0) return;
    n = std::min(n, kMaxVertices);
    coord v[2 * kMaxVertices];
    for (int i = 0; i < 2 * n; ++i) {
        if (!finite(xy[i])) return;
        v[i] = truncate(xy[i]);
    }
    // Room for a polygon cut by four edges: each cut adds at most one vertex.
    long long xs[kMaxVertices + 4], ys[kMaxVertices + 4];
    int m = 0;
    const bool exact = all_exact(v, 2 * n);
    if (exact) {
        for (int i = 0; i < n; ++i) {
            xs[i] = static_cast<long long>(v[2 * i]);
            ys[i] = static_cast<long long>(v[2 * i + 1]);
        }
        m = n;
    } else {
        // Sutherland-Hodgman against the page with a margin: inside the
        // margin every point keeps its crossing count, so the fill is the same.
        Pt pa[kMaxVertices + 4], pb[kMaxVertices + 4];
        for (int i = 0; i < n; ++i) pa[i] = {v[2 * i], v[2 * i + 1]};
        const Box box(prescale(pa, n));
        int na = n;
        for (int side = 0; side < 4 && na > 0; ++side) {
            int nb = 0;
            for (int i = 0; i < na; ++i) {
                const Pt& p = pa[i];
                const Pt& q = pa[(i + 1) % na];
                const bool pin = box.inside(p, side), qin = box.inside(q, side);
                if (pin) pb[nb++] = p;
                if (pin != qin) pb[nb++] = box.intersect(p, q, side);
            }
            std::copy(pb, pb + nb, pa);
            na = nb;
        }
        for (int i = 0; i < na; ++i) {
            xs[i] = box.to_int(pa[i].x);
            ys[i] = box.to_int(pa[i].y);
        }
        m = na;
    }
    if (m > 0) fill_int(page, m, xs, ys, fill);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (exact)  // the vertices are whole numbers in range already
            int_line(page, xs[i], ys[i], xs[j], ys[j], outline);
        else
            page_line(page, v[2 * i], v[2 * i + 1], v[2 * j], v[2 * j + 1], outline);
    }
}

namespace {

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
constexpr RowMasks kRowMasks;

}  // namespace

void page_text(Page* page, const Font* font, int x, int y, const char* text, uint8_t color) {
    const uint64_t ink = 0x0101010101010101ull * color;
    for (long long cx = x; *text != '\0'; ++text, cx += 8) {
        if (cx >= W) break;
        if (cx + 8 <= 0) continue;
        const uint8_t* g = font->glyph[static_cast<unsigned char>(*text)];
        const bool whole = cx >= 0 && cx + 8 <= W && y >= 0 && y <= H - 8;  // y + 8 could overflow
        for (int row = 0; row < 8; ++row) {
            const long long py = static_cast<long long>(y) + row;
            if (g[row] == 0 || py < 0 || py >= H) continue;
            if (whole) {
                uint8_t* d = &page->px[py][cx];
                const uint64_t mask = kRowMasks.m[g[row]];
                uint64_t under;
                std::memcpy(&under, d, 8);
                under = (under & ~mask) | (ink & mask);  // paper pixels keep what lies under
                std::memcpy(d, &under, 8);
                continue;
            }
            for (int col = 0; col < 8; ++col)
                if (g[row] & (0x80 >> col)) plot(page, cx + col, py, color);
        }
    }
}

void page_cell(Page* page, const Font* font, int x, int y, uint8_t ch, uint8_t fg, uint8_t bg) {
    const uint8_t* g = font->glyph[ch];
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            plot(page, static_cast<long long>(x) + col, static_cast<long long>(y) + row,
                 (g[row] & (0x80 >> col)) ? fg : bg);
}

}  // namespace pc
