// Drawing on a page: exact integer lines and polygons, cut at the page's
// edges, with far-off coordinates first cut in floating point. This file and
// the steps it shares (page_steps.h) are the readable definition: plain code
// alone. page_dispatch.cpp draws the same pixels by the fast paths
// (page_fast.cpp) wherever they apply.
#include "pc/page.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pc/page_paths.h"
#include "pc/page_steps.h"

namespace pc {

namespace {

constexpr int W = kPageWidth;
constexpr int H = kPageHeight;

// Far-off geometry is first cut to this margin around the page.
constexpr double kMargin = 1048576.0;  // 2^20

bool finite(coord v) { return std::isfinite(v); }

void plot(Page* page, long long x, long long y, uint8_t color) {
    if (x >= 0 && x < W && y >= 0 && y < H) page->px[y][x] = color;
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

}  // namespace

namespace paths {

bool far_line_ends(coord x1, coord y1, coord x2, coord y2, long long out[4]) {
    return cut_far_line({x1, y1}, {x2, y2}, out);
}

// Sutherland-Hodgman against the page with a margin: inside the margin
// every point keeps its crossing count, so the fill is the same. The
// buffers hold the most vertices the four cuts can make.
int cut_far_polygon(int n, const coord* v, long long* xs, long long* ys) {
    Pt pa[kMaxCutVertices], pb[kMaxCutVertices];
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
    for (int i = 0; i < na; ++i) {
        xs[i] = box.to_int(pa[i].x);
        ys[i] = box.to_int(pa[i].y);
    }
    return na;
}

// A run of pixels on row y (on the page) from x0 to x1, cut to the page's width.
void span_plain(Page* page, long long y, long long x0, long long x1, uint8_t color) {
    for (long long x = std::max(x0, 0LL); x <= std::min(x1, static_cast<long long>(W - 1)); ++x)
        page->px[y][x] = color;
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

namespace {

// Bresenham between integer ends in exact range.
void int_line(Page* page, long long x1, long long y1, long long x2, long long y2, uint8_t color) {
    LineWalk w;
    if (line_walk(x1, y1, x2, y2, &w)) walk_plain(page, w, color);
}

// Even-odd scanline fill of a polygon with integer vertices in exact range.
void fill_int(Page* page, int n, const long long* xs, const long long* ys, uint8_t color) {
    Edges e;
    if (edges_by<floor_div>(n, xs, ys, &e)) rows_by<span_plain>(page, e, color);
}

}  // namespace

void line_plain(Page* page, coord x1, coord y1, coord x2, coord y2, uint8_t color) {
    coord v[4] = {x1, y1, x2, y2};
    for (coord& c : v) {
        if (!finite(c)) return;
        c = std::trunc(c);
    }
    if (all_exact(v, 4)) {
        int_line(page, static_cast<long long>(v[0]), static_cast<long long>(v[1]), static_cast<long long>(v[2]),
                 static_cast<long long>(v[3]), color);
        return;
    }
    long long cut[4];
    if (far_line_ends(v[0], v[1], v[2], v[3], cut)) int_line(page, cut[0], cut[1], cut[2], cut[3], color);
}

void bar_plain(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    bar_by<span_plain>(page, left, top, right, bottom, color);
}

void fillpoly_plain(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline) {
    if (n <= 0) return;
    n = std::min(n, kMaxPolygonVertices);
    long long xs[kMaxCutVertices], ys[kMaxCutVertices];
    if (exact_vertices(n, xy, xs, ys)) {
        fill_int(page, n, xs, ys, fill);
        for (int i = 0; i < n; ++i) {
            const int j = i + 1 < n ? i + 1 : 0;
            int_line(page, xs[i], ys[i], xs[j], ys[j], outline);
        }
        return;
    }
    // Some coordinate out of exact range: nothing if one is not finite, else
    // cut to the page with a margin in floating point.
    coord v[2 * kMaxPolygonVertices];
    for (int i = 0; i < 2 * n; ++i) {
        if (!finite(xy[i])) return;
        v[i] = std::trunc(xy[i]);
    }
    const int na = cut_far_polygon(n, v, xs, ys);
    if (na > 0) fill_int(page, na, xs, ys, fill);
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        line_plain(page, v[2 * i], v[2 * i + 1], v[2 * j], v[2 * j + 1], outline);
    }
}

void text_plain(Page* page, const Font* font, int x, int y, const char* text, uint8_t color) {
    for (long long cx = x; *text != '\0'; ++text, cx += 8) {
        if (cx >= W) break;
        if (cx + 8 <= 0) continue;
        const uint8_t* g = font->glyph[static_cast<unsigned char>(*text)];
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (g[row] & (0x80 >> col)) plot(page, cx + col, static_cast<long long>(y) + row, color);
    }
}

}  // namespace paths

// Operations with no fast path: their only definition.

void page_clear(Page* page, uint8_t color) { std::memset(page->px, color, sizeof page->px); }

void page_cell(Page* page, const Font* font, int x, int y, uint8_t ch, uint8_t fg, uint8_t bg) {
    const uint8_t* g = font->glyph[ch];
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            plot(page, static_cast<long long>(x) + col, static_cast<long long>(y) + row,
                 (g[row] & (0x80 >> col)) ? fg : bg);
}

}  // namespace pc
