// Drawing on a page: exact integer lines and polygons, cut at the page's
// edges, with far-off coordinates first cut in floating point. This file is
// the readable definition; page_fast.cpp holds the fast paths behind it.
#include "pc/page.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "pc/page_fast.h"
#include "pc/page_paths.h"

namespace pc {

namespace {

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

long long floor_div(long long a, long long b) {  // b > 0
    long long q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

long long ceil_div(long long a, long long b) { return -floor_div(-a, b); }  // b > 0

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

}  // namespace

namespace paths {

// A run of pixels on row y (on the page) from x0 to x1, cut to the page's width.
void span_plain(Page* page, long long y, long long x0, long long x1, uint8_t color) {
    for (long long x = std::max(x0, 0LL); x <= std::min(x1, static_cast<long long>(W - 1)); ++x)
        page->px[y][x] = color;
}

// Bresenham: along the major axis u the minor coordinate v is the exact
// ratio rounded half up, walked from the end with the smaller u (so a line
// and its reverse are the same pixels). The walk starts at the first u
// whose pixel lies on the page and stops after the last, both found from
// the same ratio.
bool line_walk(long long x1, long long y1, long long x2, long long y2, LineWalk* w) {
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

// One error term: r over 2 du grows by 2 dv a step and carries at most once,
// as dv <= du.
void walk_plain(Page* page, const LineWalk& w, uint8_t color) {
    uint8_t* const base = &page->px[0][0];
    long long at = w.at + w.q * w.vstep;
    if (w.du == 0) {
        base[at] = color;
        return;
    }
    long long r = w.r;
    for (long long i = 0; i < w.n; ++i) {
        base[at] = color;
        at += w.ustep;
        r += 2 * w.dv;
        if (r >= 2 * w.du) {
            r -= 2 * w.du;
            at += w.vstep;
        }
    }
}

bool edges_of(int n, const long long* xs, const long long* ys, Edges* e, Path path) {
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
        const long long first = std::max(ya, 0LL), end = std::min(yb, static_cast<long long>(H));
        if (first >= end) continue;
        e->goes_down[e->n] = dir > 0;
        EdgeWalk& w = e->edge[e->n++];
        const long long den = yb - ya, dx = xb - xa;
        const long long num = (first - ya) * dx;
        const long long q = first == ya ? 0 : floor_div(num, den);
        w.first = first;
        w.end = end;
        w.at = {xa + q, num - q * den, den};
        w.step_whole = path == Path::fast ? floor_div_fast(dx, den) : floor_div(dx, den);
        w.step_frac = dx - w.step_whole * den;
        e->ymin = std::min(e->ymin, first);
        e->ymax = std::max(e->ymax, end - 1);
    }
    e->turns += first_dir != last_dir;
    return e->ymin <= e->ymax;
}

// Row by row, the crossings of the edges sorted; the pixels whose centres
// lie between the first and second, the third and fourth, ...
void fill_rows(Page* page, const Edges& e, uint8_t color, Path path) {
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
            if (x0 > x1) continue;
            if (path == Path::fast)
                span_fast(page, y, x0, x1, color);
            else
                span_plain(page, y, x0, x1, color);
        }
    }
}

}  // namespace paths

namespace {

using paths::Path;

// Each operation once, for its fast paths and for its plain definition.

template <Path P>
coord truncated(coord v) {
    return P == Path::fast ? truncate(v) : std::trunc(v);
}

template <Path P>
void span(Page* page, long long y, long long x0, long long x1, uint8_t color) {
    if (P == Path::fast)
        paths::span_fast(page, y, x0, x1, color);
    else
        paths::span_plain(page, y, x0, x1, color);
}

// Bresenham between integer ends in exact range.
template <Path P>
void int_line(Page* page, long long x1, long long y1, long long x2, long long y2, uint8_t color) {
    if (P == Path::fast && paths::line_on_page_fast(page, x1, y1, x2, y2, color)) return;
    paths::LineWalk w;
    if (!paths::line_walk(x1, y1, x2, y2, &w)) return;
    if (P == Path::fast)
        paths::walk_fast(page, w, color);
    else
        paths::walk_plain(page, w, color);
}

// Even-odd scanline fill of a polygon with integer vertices in exact range.
template <Path P>
void fill_int(Page* page, int n, const long long* xs, const long long* ys, uint8_t color) {
    paths::Edges e;
    if (!paths::edges_of(n, xs, ys, &e, P)) return;
    if (P == Path::fast && e.turns <= 2)
        paths::fill_monotone_fast(page, e, color);
    else
        paths::fill_rows(page, e, color, P);
}

template <Path P>
void line_as(Page* page, coord x1, coord y1, coord x2, coord y2, uint8_t color) {
    coord v[4] = {x1, y1, x2, y2};
    for (coord& c : v) {
        if (!finite(c)) return;
        c = truncated<P>(c);
    }
    if (all_exact(v, 4)) {
        int_line<P>(page, static_cast<long long>(v[0]), static_cast<long long>(v[1]),
                    static_cast<long long>(v[2]), static_cast<long long>(v[3]), color);
        return;
    }
    long long cut[4];
    if (cut_far_line({v[0], v[1]}, {v[2], v[3]}, cut)) int_line<P>(page, cut[0], cut[1], cut[2], cut[3], color);
}

template <Path P>
void bar_as(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    if (top > bottom) std::swap(top, bottom);
    top = std::max(top, 0);
    bottom = std::min(bottom, H - 1);
    if (left > right) std::swap(left, right);
    for (int y = top; y <= bottom; ++y) span<P>(page, y, left, right, color);
}

constexpr int kMaxVertices = kMaxPolygonVertices;

// The vertices truncated to integers, when every coordinate truncates into
// exact range; false otherwise (NaN fails the comparisons). One test for
// all of them, as they almost always pass.
bool exact_vertices(int n, const coord* xy, long long* xs, long long* ys) {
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

// A polygon with some coordinate out of exact range: nothing if one is not
// finite, else cut to the page with a margin in floating point. Out of line,
// so that its room for the cut points is not set up for every face.
template <Path P>
[[gnu::noinline]] void fillpoly_far(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline) {
    coord v[2 * kMaxVertices];
    for (int i = 0; i < 2 * n; ++i) {
        if (!finite(xy[i])) return;
        v[i] = truncated<P>(xy[i]);
    }
    // Sutherland-Hodgman against the page with a margin: inside the margin
    // every point keeps its crossing count, so the fill is the same. The
    // buffers hold the most vertices the four cuts can make.
    constexpr int kRoom = paths::kMaxCutVertices;
    Pt pa[kRoom], pb[kRoom];
    for (int i = 0; i < n; ++i) pa[i] = {v[2 * i], v[2 * i + 1]};
    const Box box(prescale(pa, n));
    int na = n;
    for (int side = 0; side < 4 && na > 0; ++side) {
        int nb = 0;
        for (int i = 0; i < na; ++i) {
            const Pt& p = pa[i];
            const Pt& q = pa[i + 1 < na ? i + 1 : 0];
            const bool pin = box.inside(p, side), qin = box.inside(q, side);
            if (pin) pb[nb++] = p;
            if (pin != qin) pb[nb++] = box.intersect(p, q, side);
        }
        std::copy(pb, pb + nb, pa);
        na = nb;
    }
    long long xs[kRoom], ys[kRoom];
    for (int i = 0; i < na; ++i) {
        xs[i] = box.to_int(pa[i].x);
        ys[i] = box.to_int(pa[i].y);
    }
    if (na > 0) fill_int<P>(page, na, xs, ys, fill);
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        line_as<P>(page, v[2 * i], v[2 * i + 1], v[2 * j], v[2 * j + 1], outline);
    }
}

// The shaded viewer's faces (whole coordinates near the page, one colour for
// fill and outline) take the shortest way: one pass over the coordinates.
template <Path P>
void fillpoly_as(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline) {
    if (n <= 0) return;
    n = std::min(n, kMaxVertices);
    long long xs[kMaxVertices], ys[kMaxVertices];
    if (!exact_vertices(n, xy, xs, ys)) {
        fillpoly_far<P>(page, n, xy, fill, outline);
        return;
    }
    if (P == Path::fast && fill == outline && paths::fill_outlined_convex_fast(page, n, xs, ys, fill)) return;
    fill_int<P>(page, n, xs, ys, fill);
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        int_line<P>(page, xs[i], ys[i], xs[j], ys[j], outline);
    }
}

template <Path P>
void text_as(Page* page, const Font* font, int x, int y, const char* text, uint8_t color) {
    const uint64_t ink = 0x0101010101010101ull * color;
    for (long long cx = x; *text != '\0'; ++text, cx += 8) {
        if (cx >= W) break;
        if (cx + 8 <= 0) continue;
        const uint8_t* g = font->glyph[static_cast<unsigned char>(*text)];
        const bool whole = cx >= 0 && cx + 8 <= W && y >= 0 && y <= H - 8;  // y + 8 could overflow
        for (int row = 0; row < 8; ++row) {
            const long long py = static_cast<long long>(y) + row;
            if (g[row] == 0 || py < 0 || py >= H) continue;
            if (P == Path::fast && whole) {
                paths::glyph_row_fast(&page->px[py][cx], g[row], ink);
                continue;
            }
            for (int col = 0; col < 8; ++col)
                if (g[row] & (0x80 >> col)) plot(page, cx + col, py, color);
        }
    }
}

}  // namespace

namespace paths {

void line_plain(Page* page, coord x1, coord y1, coord x2, coord y2, uint8_t color) {
    line_as<Path::plain>(page, x1, y1, x2, y2, color);
}
void bar_plain(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    bar_as<Path::plain>(page, left, top, right, bottom, color);
}
void fillpoly_plain(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline) {
    fillpoly_as<Path::plain>(page, n, xy, fill, outline);
}
void text_plain(Page* page, const Font* font, int x, int y, const char* s, uint8_t color) {
    text_as<Path::plain>(page, font, x, y, s, color);
}

}  // namespace paths

void page_clear(Page* page, uint8_t color) { std::memset(page->px, color, sizeof page->px); }

void page_line(Page* page, coord x1, coord y1, coord x2, coord y2, uint8_t color) {
    line_as<Path::fast>(page, x1, y1, x2, y2, color);
}

void page_rectangle(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    page_line(page, left, top, right, top, color);
    page_line(page, right, top, right, bottom, color);
    page_line(page, right, bottom, left, bottom, color);
    page_line(page, left, bottom, left, top, color);
}

void page_bar(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    bar_as<Path::fast>(page, left, top, right, bottom, color);
}

void page_fillpoly(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline) {
    fillpoly_as<Path::fast>(page, n, xy, fill, outline);
}

void page_text(Page* page, const Font* font, int x, int y, const char* text, uint8_t color) {
    text_as<Path::fast>(page, font, x, y, text, color);
}

void page_cell(Page* page, const Font* font, int x, int y, uint8_t ch, uint8_t fg, uint8_t bg) {
    const uint8_t* g = font->glyph[ch];
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            plot(page, static_cast<long long>(x) + col, static_cast<long long>(y) + row,
                 (g[row] & (0x80 >> col)) ? fg : bg);
}

namespace {

// The first x in [from, to) where rows a and b differ, else to; eight
// pixels a step.
int first_difference(const uint8_t* a, const uint8_t* b, int from, int to) {
    int x = from;
    for (; x + 8 <= to; x += 8) {
        uint64_t u, v;
        std::memcpy(&u, a + x, 8);
        std::memcpy(&v, b + x, 8);
        if (u != v) return x + (__builtin_ctzll(u ^ v) >> 3);  // the lowest byte is the first pixel
    }
    while (x < to && a[x] == b[x]) ++x;
    return x;
}

// The last x in [from, to) where rows a and b differ, else from - 1.
int last_difference(const uint8_t* a, const uint8_t* b, int from, int to) {
    int x = to;
    for (; x - 8 >= from; x -= 8) {
        uint64_t u, v;
        std::memcpy(&u, a + x - 8, 8);
        std::memcpy(&v, b + x - 8, 8);
        if (u != v) return x - 1 - (__builtin_clzll(u ^ v) >> 3);
    }
    while (x > from && a[x - 1] == b[x - 1]) --x;
    return x - 1;
}

}  // namespace

Rect changed_rect(const Page& a, const Page& b) {
    int top = 0, bottom = kPageHeight - 1;
    while (top < kPageHeight && std::memcmp(a.px[top], b.px[top], kPageWidth) == 0) ++top;
    if (top == kPageHeight) return {0, 0, 0, 0};
    while (std::memcmp(a.px[bottom], b.px[bottom], kPageWidth) == 0) --bottom;
    int left = kPageWidth, right = -1;
    for (int y = top; y <= bottom; ++y) {
        left = first_difference(a.px[y], b.px[y], 0, left);
        right = last_difference(a.px[y], b.px[y], right + 1, kPageWidth);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace pc
