// The drawing operations' fast paths: the same pixels as the plain walks of
// page.cpp, with fewer branches and divisions. Held to them by the tests.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#define RING_HAVE_AVX512 1
#endif

#include "pc/isa.h"
#include "pc/page_fast.h"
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

// A side's pixels row by row, from its upper end: on each row one run, from
// the ceiling of one line's x to the floor of another's (both walked as
// FixedWalk, exactly), kept within the side's own columns. The pixels are
// those of the side's line walk (line_on_page_fast): along y one pixel a
// row, floor(1/2 + k dv / du) columns on; along x, pixel i lies
// floor(1/2 + i dv / du) rows from the left end, so that row m's run starts
// at i = ceil((2m - 1) du / (2 dv)).
struct SideRuns {
    // In units of 2^-32, each rounded as its end of the run is: `from`
    // carries FixedWalk::kToCeil where its end is a ceiling. Both ends move
    // by the same step a row.
    long long from, to, step;
    long long lo, hi;       // the side's columns
    long long first, last;  // its rows
    // Within the side's columns on every row but its first and last by
    // themselves: only there does a run's formula reach past an end.
    long long inner_left() const { return from >> FixedWalk::kFraction; }
    long long inner_right() const { return to >> FixedWalk::kFraction; }
    long long left() const { return std::max(lo, inner_left()); }
    long long right() const { return std::min(hi, inner_right()); }
    void advance() {
        from += step;
        to += step;
    }
};

// (p + k q) / den for k = 0, 1, ... in units of 2^-32, for 0 < den < 700
// (twice a side's rows at most): the whole parts exactly, the fractions by
// the table of reciprocals, so each rounded up by less than den units. Over
// the rows of a side (k < 350) the walk runs above the true value by less
// than 350 * 700 < 2^18 units, and a value that is not a whole number lies
// at least 2^32 / den > 2^22 units from the whole numbers on either side:
// the walk's whole part is the floor, and that of walk + kToCeil the ceiling.
long long linear_at(long long p, long long den, long long r) {
    const long long w = floor_div_fast(p, den);
    return w * (1LL << FixedWalk::kFraction) + (p - w * den) * r;
}

// The side from (xa, ya) down to (xb, yb), from row y0 on (or its first).
// Both ends of its runs move by q / den a row, q = +-2 |dx| and den = 2 dy:
// - along y (dy > |dx|), one pixel a row: x = xa + floor((dy + k q) /
//   (2 dy)) going right, its ceiling minus one going left, so both ends
//   are (2 dy xa +- dy + k q) / den, rounded the same way;
// - along x (0 < dy <= |dx|), rounded up from (2 dy xa - |dx| + k q) / den,
//   and down from (2 dy xa + |dx| - 1 + k q) / den, either way round (the
//   left end is row k's run m = k going right, m = dy - k going left);
// - a row (dy == 0): the whole side.
// Selected without branches: a side's way is as likely one as another.
SideRuns side_runs(long long xa, long long ya, long long xb, long long yb, long long y0) {
    const long long k0 = std::max(y0 - ya, 0LL);
    const long long lo = std::min(xa, xb), hi = std::max(xa, xb);
    const long long adx = hi - lo, ady = yb - ya;
    const bool steep = ady > adx, right = xb >= xa, row = ady == 0;
    const long long den = row ? 1 : 2 * ady;
    const long long q = row ? 0 : right ? 2 * adx : -2 * adx;
    const long long base = 2 * ady * xa;
    const long long pa = steep ? base + (right ? ady : -ady) : row ? lo : base - adx;
    const long long pb = steep ? pa : row ? hi : base + adx - 1;
    const long long ceil_a = steep && right ? 0 : FixedWalk::kToCeil;
    const long long ceil_b = steep && !right ? FixedWalk::kToCeil : 0;
    const auto r = static_cast<long long>(kReciprocals.r[den]);
    const long long step = linear_at(q, den, r);
    return {linear_at(pa + k0 * q, den, r) + ceil_a, linear_at(pb + k0 * q, den, r) + ceil_b, step, lo, hi, ya, yb};
}

#ifdef RING_HAVE_AVX512
#define RING_AVX512 __attribute__((target("avx512bw,avx512vl,bmi2")))
// run_fast by one masked store for up to 64 pixels: no branch on the run's
// length, which changes from row to row of a face.
RING_AVX512 inline void run_masked(uint8_t* d, unsigned long long n, __m512i ink) {
    if (__builtin_expect(n <= 64, 1)) {
        _mm512_mask_storeu_epi8(d, _bzhi_u64(~0ull, static_cast<unsigned>(n)), ink);
        return;
    }
    for (unsigned long long i = 0; i + 64 < n; i += 64) _mm512_storeu_si512(d + i, ink);
    _mm512_storeu_si512(d + n - 64, ink);
}
#endif

// The runs of rows y + 1 .. stop - 1 (the first at `row`), inside both
// sides, of a polygon within the page's columns: none needs a cut, and each
// holds a pixel (each side's run does). The walks are locals, so that the
// stores cannot alias them; they are left at row stop.
template <class Lay>
__attribute__((always_inline)) inline void rows_within(uint8_t* row, long long y, long long stop, SideRuns* ra,
                                                       SideRuns* rb, const Lay& lay) {
    long long af = ra->from, at = ra->to, bf = rb->from, bt = rb->to;
    const long long as = ra->step, bs = rb->step;
    constexpr int F = FixedWalk::kFraction;
    for (long long k = stop - y - 1; k > 0; --k, row += W) {
        const long long x0 = std::min(af >> F, bf >> F), x1 = std::max(at >> F, bt >> F);
        lay.run(row + x0, static_cast<size_t>(x1 - x0 + 1));
        af += as;
        at += as;
        bf += bs;
        bt += bs;
    }
    ra->from = af;
    ra->to = at;
    rb->from = bf;
    rb->to = bt;
}

// Filled and outlined in one colour, a convex polygon is on each row one run
// from its leftmost to its rightmost outline pixel. Every outline pixel on a
// row lies on a run that holds a pixel within 1/2 of where the outline
// crosses the row (its ends are whole numbers, so a diagonal crosses whole
// rows at whole columns, and a flatter line is nearer than 1/2 at the nearest
// column); the fill holds the whole columns between the two crossings. So
// the runs and the fill meet without a gap, and the fill lies between the
// outermost runs.
//
// The runs are laid by lay.run(d, n), n >= 1 pixels from d; the template is
// inlined into each caller, so that one compiled for wider registers lays
// them with those.
template <class Lay>
__attribute__((always_inline)) inline bool convex_rows(Page* page, int n, const long long* xs, const long long* ys,
                                                       const Lay& lay) {
    // Sides shorter than the page in y keep the walks' denominators small;
    // corners within 2^12 keep their products far from overflow.
    constexpr long long kReach = 1 << 12;
    if (n < 3 || n > 4) return false;
    // Every corner first: the turns below take products of the next two.
    for (int i = 0; i < n; ++i)
        if (!(xs[i] > -kReach && xs[i] < kReach && ys[i] > -kReach && ys[i] < kReach)) return false;
    long long xmin = kReach, xmax = -kReach, ymin = kReach, ymax = -kReach, turn = 0;
    int top = 0;
    for (int i = 0; i < n; ++i) {
        // Not a remainder by n: that divides.
        const int j = i + 1 < n ? i + 1 : 0, k = j + 1 < n ? j + 1 : 0;
        if (std::llabs(ys[j] - ys[i]) >= kPageHeight) return false;
        const long long c = (xs[j] - xs[i]) * (ys[k] - ys[j]) - (ys[j] - ys[i]) * (xs[k] - xs[j]);
        if (c == 0 || (turn != 0 && (c > 0) != (turn > 0))) return false;  // a straight or other turn
        turn = c;
        if (ys[i] < ymin) top = i;
        xmin = std::min(xmin, xs[i]);
        xmax = std::max(xmax, xs[i]);
        ymin = std::min(ymin, ys[i]);
        ymax = std::max(ymax, ys[i]);
    }
    // The rows of the page it spans.
    const long long y0 = std::max(ymin, 0LL), y1 = std::min(ymax, kPageHeight - 1LL);
    if (y0 > y1) return true;
    // The sides from the top corner down to the bottom, one way round and
    // the other. A flat bottom's row is spanned by the ends of both.
    SideRuns a[4], b[4];
    int na = 0, nb = 0;
    for (int i = top;;) {
        const int j = i + 1 < n ? i + 1 : 0;
        a[na++] = side_runs(xs[i], ys[i], xs[j], ys[j], y0);
        if (ys[j] == ymax) break;
        i = j;
    }
    for (int i = top;;) {
        const int j = i > 0 ? i - 1 : n - 1;
        b[nb++] = side_runs(xs[i], ys[i], xs[j], ys[j], y0);
        if (ys[j] == ymax) break;
        i = j;
    }
    int ia = 0, ib = 0;
    while (a[ia].last < y0) ++ia;  // above the page; each chain's last side reaches y0
    while (b[ib].last < y0) ++ib;
    // Band by band, one side of each chain: each row the run from the
    // leftmost to the rightmost pixel of the two sides on it. A corner's
    // row ends one band and starts the next: laid twice, by runs that both
    // hold the corner's pixel, so together they are the row's one run.
    // Only on a band's first and last rows can a side's run reach past its
    // own columns.
    const bool within = xmin >= 0 && xmax < W;  // no run needs a cut to the page
    const auto cut = [page, &lay](long long y, const SideRuns& r, const SideRuns& s) {
        const long long x0 = std::max(std::min(r.left(), s.left()), 0LL);
        const long long x1 = std::min(std::max(r.right(), s.right()), W - 1LL);
        if (x0 <= x1) lay.run(&page->px[y][x0], static_cast<size_t>(x1 - x0 + 1));
    };
    for (long long y = y0;;) {
        SideRuns ra = a[ia], rb = b[ib];
        const long long last = std::min({ra.last, rb.last, y1});
        cut(y, ra, rb);
        if (last > y) {
            ra.advance();
            rb.advance();
            if (within) {
                rows_within(page->px[y + 1], y, last, &ra, &rb, lay);
            } else {
                for (long long r = y + 1; r < last; ++r) {
                    const long long x0 = std::max(std::min(ra.inner_left(), rb.inner_left()), 0LL);
                    const long long x1 = std::min(std::max(ra.inner_right(), rb.inner_right()), W - 1LL);
                    if (x0 <= x1) lay.run(&page->px[r][x0], static_cast<size_t>(x1 - x0 + 1));
                    ra.advance();
                    rb.advance();
                }
            }
            cut(last, ra, rb);
        }
        // Done at the page's last row, unless the polygon goes on below it
        // from a corner on that row: the side starting there has its first
        // run on the row too.
        if (last == y1 && (ymax == y1 || (ra.last > y1 && rb.last > y1))) return true;
        // The side that ends here gives way to the next of its chain (never
        // its last: that ends at ymax); the other goes on from this row.
        a[ia] = ra;
        b[ib] = rb;
        ia += ra.last == last;
        ib += rb.last == last;
        y = last;
    }
}

struct PlainRuns {
    uint8_t color;
    void run(uint8_t* d, size_t n) const { run_fast(d, n, color); }
};

bool convex_plain(Page* page, int n, const long long* xs, const long long* ys, uint8_t color) {
    return convex_rows(page, n, xs, ys, PlainRuns{color});
}

#ifdef RING_HAVE_AVX512
struct MaskedRuns {
    __m512i ink;
    RING_AVX512 void run(uint8_t* d, size_t n) const { run_masked(d, n, ink); }
};

// flatten: the masked store is inlined into every row only through this
// caller's target; a lambda calling a lambda that lays a run already left it
// a call (seen with GCC 12), so the row code calls lay.run directly.
RING_AVX512 __attribute__((flatten)) bool convex_masked(Page* page, int n, const long long* xs, const long long* ys, uint8_t color) {
    return convex_rows(page, n, xs, ys, MaskedRuns{_mm512_set1_epi8(static_cast<char>(color))});
}
#endif

}  // namespace

bool masked_spans_available() {
#ifdef RING_HAVE_AVX512
    return isa_allows(Isa::avx512);
#else
    return false;
#endif
}

bool fill_outlined_convex_with(Spans spans, Page* page, int n, const long long* xs, const long long* ys,
                               uint8_t color) {
#ifdef RING_HAVE_AVX512
    if (spans == Spans::masked && masked_spans_available()) return convex_masked(page, n, xs, ys, color);
#endif
    (void)spans;
    return convex_plain(page, n, xs, ys, color);
}

bool fill_outlined_convex_fast(Page* page, int n, const long long* xs, const long long* ys, uint8_t color) {
    return fill_outlined_convex_with(Spans::masked, page, n, xs, ys, color);  // plain where there are none
}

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
