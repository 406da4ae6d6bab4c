// A 640 x 350 page of colour numbers and the drawing operations over it.
// Plain code over plain memory: every operation clips to the page and never
// touches memory outside it, whatever coordinates it is given.
#pragma once

#include <cmath>
#include <cstdint>

namespace pc {

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 350;

struct Page {
    uint8_t px[kPageHeight][kPageWidth];  // colour numbers 0..15
};

// A rectangle of pixels: x, y its top left corner.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// 256 glyphs of 8 rows; bit 7 of a row byte is the leftmost pixel.
struct Font {
    uint8_t glyph[256][8];
};

// A screen coordinate in pixels: from the programs an integer value, but it
// may lie far off the page or be infinite or not a number. The operations
// truncate it toward zero themselves; a non-finite one draws nothing.
using coord = double;

// std::trunc, without the library call it takes on processors without a
// rounding instruction: the same value for every double, -0 and NaN too.
inline coord truncate(coord v) {
    if (!(v > -0x1p52 && v < 0x1p52)) return v;  // whole already, or not finite
    const coord t = static_cast<coord>(static_cast<long long>(v));
    return t == 0 && std::signbit(v) ? -0.0 : t;
}

void page_clear(Page* page, uint8_t color);
// Bresenham between the truncated ends, cut exactly at the page's edges.
void page_line(Page* page, coord x1, coord y1, coord x2, coord y2, uint8_t color);
void page_rectangle(Page* page, int left, int top, int right, int bottom, uint8_t color);
void page_bar(Page* page, int left, int top, int right, int bottom, uint8_t color);
// Polygon of n vertices (x0, y0, x1, y1, ...): filled by the even-odd rule
// (a pixel is inside when its centre's row crosses an odd number of edges to
// its left, edges owning their upper end), then outlined with page_line.
// Only the first kMaxPolygonVertices are read: a longer polygon is drawn as
// the polygon of those, closed from the last of them back to the first.
constexpr int kMaxPolygonVertices = 8;
void page_fillpoly(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline);
// Sets only the glyphs' pixels; what lies under the text stays visible.
void page_text(Page* page, const Font* font, int x, int y, const char* text, uint8_t color);
// One opaque character cell, as console text in graphics mode draws it.
void page_cell(Page* page, const Font* font, int x, int y, uint8_t ch, uint8_t fg, uint8_t bg);

}  // namespace pc
