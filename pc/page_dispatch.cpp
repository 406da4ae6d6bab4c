// The drawing operations of page.h: each takes its fast path (page_fast.h
// inline, page_fast.cpp) wherever one applies, and the plain steps
// (page_steps.h) with the fast spans and division elsewhere. The same
// pixels as the plain definitions of page.cpp, which the tests hold them to.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pc/page.h"
#include "pc/page_fast.h"
#include "pc/page_paths.h"
#include "pc/page_steps.h"

namespace pc {

namespace paths {

bool edges_of(int n, const long long* xs, const long long* ys, Edges* e, Path path) {
    return path == Path::fast ? edges_by<floor_div_fast>(n, xs, ys, e) : edges_by<floor_div>(n, xs, ys, e);
}

void fill_rows(Page* page, const Edges& e, uint8_t color, Path path) {
    if (path == Path::fast)
        rows_by<span_fast>(page, e, color);
    else
        rows_by<span_plain>(page, e, color);
}

}  // namespace paths

namespace {

using namespace paths;

constexpr int W = kPageWidth;
constexpr int H = kPageHeight;

// Bresenham between integer ends in exact range: with both ends on the
// page, without a division.
void int_line(Page* page, long long x1, long long y1, long long x2, long long y2, uint8_t color) {
    if (line_on_page_fast(page, x1, y1, x2, y2, color)) return;
    LineWalk w;
    if (line_walk(x1, y1, x2, y2, &w)) walk_fast(page, w, color);
}

// Even-odd scanline fill of a polygon with integer vertices in exact range:
// two walks side by side where each row crosses the outline twice.
void fill_int(Page* page, int n, const long long* xs, const long long* ys, uint8_t color) {
    Edges e;
    if (!edges_by<floor_div_fast>(n, xs, ys, &e)) return;
    if (e.turns <= 2)
        fill_monotone_fast(page, e, color);
    else
        rows_by<span_fast>(page, e, color);
}

// A line with some end out of exact range, cut to the page with a margin.
// Out of line, and given the ends by value, so that page_line passes no
// address on and can hand over to int_line at its end.
[[gnu::noinline]] void line_far(Page* page, coord x1, coord y1, coord x2, coord y2, uint8_t color) {
    long long cut[4];
    if (far_line_ends(x1, y1, x2, y2, cut)) int_line(page, cut[0], cut[1], cut[2], cut[3], color);
}

// A polygon with some coordinate out of exact range: nothing if one is not
// finite, else cut to the page with a margin. Out of line, so that its room
// for the cut points is not set up for every face.
[[gnu::noinline]] void fillpoly_far(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline) {
    coord v[2 * kMaxPolygonVertices] = {};  // zeroed: the compiler cannot see that 2 n of them are set
    for (int i = 0; i < 2 * n; ++i) {
        if (!std::isfinite(xy[i])) return;
        v[i] = truncate(xy[i]);
    }
    long long xs[kMaxCutVertices], ys[kMaxCutVertices];
    const int na = cut_far_polygon(n, v, xs, ys);
    if (na > 0) fill_int(page, na, xs, ys, fill);
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        page_line(page, v[2 * i], v[2 * i + 1], v[2 * j], v[2 * j + 1], outline);
    }
}

}  // namespace

void page_line(Page* page, coord x1, coord y1, coord x2, coord y2, uint8_t color) {
    coord v[4] = {x1, y1, x2, y2};
    for (coord& c : v) {
        if (!std::isfinite(c)) return;
        c = truncate(c);
    }
    if (all_exact(v, 4)) {
        int_line(page, static_cast<long long>(v[0]), static_cast<long long>(v[1]), static_cast<long long>(v[2]),
                 static_cast<long long>(v[3]), color);
        return;
    }
    line_far(page, v[0], v[1], v[2], v[3], color);
}

void page_rectangle(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    page_line(page, left, top, right, top, color);
    page_line(page, right, top, right, bottom, color);
    page_line(page, right, bottom, left, bottom, color);
    page_line(page, left, bottom, left, top, color);
}

void page_bar(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    bar_by<span_fast>(page, left, top, right, bottom, color);
}

// The shaded viewer's faces (whole coordinates near the page, one colour for
// fill and outline) take the shortest way: one pass over the coordinates,
// then one span a row.
void page_fillpoly(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline) {
    if (n <= 0) return;
    n = std::min(n, kMaxPolygonVertices);
    long long xs[kMaxPolygonVertices], ys[kMaxPolygonVertices];
    if (!exact_vertices(n, xy, xs, ys)) {
        fillpoly_far(page, n, xy, fill, outline);
        return;
    }
    if (fill == outline && fill_outlined_convex_fast(page, n, xs, ys, fill)) return;
    fill_int(page, n, xs, ys, fill);
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        int_line(page, xs[i], ys[i], xs[j], ys[j], outline);
    }
}

// Whole glyph rows as one masked store each; rows cut by the page's edges
// pixel by pixel.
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
                glyph_row_fast(&page->px[py][cx], g[row], ink);
                continue;
            }
            for (int col = 0; col < 8; ++col) {
                const long long px = cx + col;
                if ((g[row] & (0x80 >> col)) && px >= 0 && px < W) page->px[py][px] = color;
            }
        }
    }
}

}  // namespace pc
