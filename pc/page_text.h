// The text drawn on a page, kept as characters beside its pixels for a host
// that shows the page to someone who cannot see it (a screen reader). Only
// the layer's own text drawing feeds it: nothing is read back from pixels.
#pragma once

#include <cstdint>

#include "pc/page.h"

namespace pc {

// How a run of text came onto its page.
enum class TextKind : uint8_t {
    Drawn,     // outtextxy on a page being drawn: part of a frame
    Overlay,   // outtextxy on the page on view, over what it showed (not cleared since)
    Console,   // console text (printf, a typed line's echo) in 8 x 8 cells
};

constexpr int kTextRuns = 64;        // runs a page keeps; more are dropped
constexpr int kTextRunChars = 80;    // a page's width of characters

// Characters side by side on one row, each in its 8 x 8 box from (x, y).
struct TextRun {
    int16_t x = 0, y = 0;
    TextKind kind = TextKind::Drawn;
    uint8_t len = 0;
    char s[kTextRunChars] = {};
};

struct PageText {
    int count = 0;
    TextRun runs[kTextRuns];
};

void text_clear(PageText* t);
// Text over what is there (transparent): only the characters whose box is at
// least partly on the page are kept.
void text_draw(PageText* t, int x, int y, const char* s, TextKind kind);
// Something opaque over r: the characters whose box it touches are gone.
void text_cover(PageText* t, Rect r);
// One opaque console cell: covers what was there and holds ch.
void text_cell(PageText* t, int x, int y, char ch);

}  // namespace pc
