// Reads 8 x 8 text back from a page or a shown frame by matching the font's glyphs.
#pragma once

#include <cstdint>
#include <string_view>

#include "hosts/headless/headless.h"
#include "pc/font.h"
#include "pc/page.h"

namespace ringtest {

// True when every ink pixel of each glyph of text, its first cell's top-left
// corner at (x, y), has colour. Strict also asks that no paper pixel of the
// cells has it, so " " then means a cell free of that colour. Text that runs
// off the page never matches.
template <class Pixels>
bool text_in(const Pixels& pixel, int x, int y, std::string_view text, uint8_t colour,
             bool strict) {
    const pc::Font& font = pc::builtin_font();
    for (size_t n = 0; n < text.size(); ++n) {
        const uint8_t* rows = font.glyph[static_cast<uint8_t>(text[n])];
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                const int px = x + 8 * static_cast<int>(n) + col;
                const int py = y + row;
                if (px < 0 || py < 0 || px >= pc::kPageWidth || py >= pc::kPageHeight) return false;
                const bool ink = (rows[row] >> (7 - col)) & 1;
                const bool has = pixel(px, py) == colour;
                if (ink && !has) return false;
                if (strict && !ink && has) return false;
            }
        }
    }
    return true;
}

inline bool text_at(const pc::Frame& f, int x, int y, std::string_view text, uint8_t colour,
                    bool strict = false) {
    return text_in([&f](int px, int py) { return f.at(px, py); }, x, y, text, colour, strict);
}

inline bool text_at(const pc::Page& p, int x, int y, std::string_view text, uint8_t colour,
                    bool strict = false) {
    return text_in([&p](int px, int py) { return p.px[py][px]; }, x, y, text, colour, strict);
}

}  // namespace ringtest
