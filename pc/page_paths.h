// Inside the drawing operations: the plain definitions (page.cpp, with the
// steps they share in page_steps.h) and the fast paths (page_fast.cpp, put
// on the operations of page.h by page_dispatch.cpp) that must draw the same
// pixels. Only those files and their tests include this.
#pragma once

#include <cstdint>

#include "pc/page.h"

namespace pc::paths {

// A line's walk from its first pixel on the page: n pixels from byte `at` of
// the page, `ustep` apart along the major axis; the minor coordinate moves
// by `vstep` each time the ratio q + r / (2 du), which grows by dv / du a
// step, passes a whole number. du == 0 is a single pixel.
struct LineWalk {
    long long at, n, q, r, dv, du, ustep, vstep;
};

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

// The vertices the cut of a far-off polygon can make (cut_far_polygon): cut
// by one side's half-plane, a polygon of n keeps its i vertices inside and
// gains one on each edge that crosses, at most 2 min(i, n - i) of them, so
// at most 3n / 2 in all; four sides in turn.
constexpr int cut_vertices(int n) {
    for (int side = 0; side < 4; ++side) n = n * 3 / 2;
    return n;
}
constexpr int kMaxCutVertices = cut_vertices(kMaxPolygonVertices);

// The edges of a polygon that cross rows of the page, in outline order: any
// polygon that page_fillpoly fills, the cut ones too.
struct Edges {
    static constexpr int kMax = kMaxCutVertices;
    EdgeWalk edge[kMax];
    bool goes_down[kMax];
    int n;
    long long ymin, ymax;  // the rows of the page they cross
    int turns;             // between going down and going up, round the outline
    long long reach;       // the largest |x| or |y| of a vertex
};

// page.cpp: the plain definitions.
void span_plain(Page* page, long long y, long long x0, long long x1, uint8_t color);
void walk_plain(Page* page, const LineWalk& w, uint8_t color);
// A line's truncated, finite ends, some out of exact range, cut to the page
// with a margin in floating point; false when nothing of it is left.
bool far_line_ends(coord x1, coord y1, coord x2, coord y2, long long out[4]);
// A polygon's truncated, finite vertices cut to the page with a margin: the
// number of integer vertices left in xs, ys (room for kMaxCutVertices).
int cut_far_polygon(int n, const coord* v, long long* xs, long long* ys);
// The operations of page.h drawn by the plain definitions alone: what the
// fast paths must draw, pixel for pixel.
void line_plain(Page* page, coord x1, coord y1, coord x2, coord y2, uint8_t color);
void bar_plain(Page* page, int left, int top, int right, int bottom, uint8_t color);
void fillpoly_plain(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline);
void text_plain(Page* page, const Font* font, int x, int y, const char* text, uint8_t color);

// page_dispatch.cpp: a polygon's edges and rows (page_steps.h) on either
// path, for the tests: the steps' division by the table and the spans by
// span_fast on the fast one, floor_div and span_plain on the plain one.
enum class Path { plain, fast };
bool edges_of(int n, const long long* xs, const long long* ys, Edges* e, Path path);  // false: no row
void fill_rows(Page* page, const Edges& e, uint8_t color, Path path);

// page_fast.cpp (and page_fast.h, inline): the same pixels, sooner.
void walk_fast(Page* page, const LineWalk& w, uint8_t color);
// Polygons monotone in y (e.turns <= 2) only.
void fill_monotone_fast(Page* page, const Edges& e, uint8_t color);
// A triangle or quadrilateral with every turn the same way, its corners
// within 2^12 and its sides shorter than the page, filled and outlined in
// one colour: one span a row. False, drawing nothing, for any other polygon.
bool fill_outlined_convex_fast(Page* page, int n, const long long* xs, const long long* ys, uint8_t color);
// Its spans laid by plain stores, or by masked ones (AVX-512) where the
// processor has them, plain stores where it has not; fill_outlined_convex_fast
// asks for masked ones.
enum class Spans { plain, masked };
bool masked_spans_available();
bool fill_outlined_convex_with(Spans spans, Page* page, int n, const long long* xs, const long long* ys,
                               uint8_t color);

}  // namespace pc::paths
