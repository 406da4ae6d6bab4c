// Fuzzes the drawing operations with arbitrary coordinates, colours and
// pages; the sanitizers catch any touch outside a page.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pc/font.h"
#include "pc/page.h"

namespace {

// Turns the raw input into a run of drawing operations on two static pages, which keep their
// contents from one input to the next. An operation is one byte followed by the operand bytes its
// case needs, read through a cursor that only moves forward, until the bytes run out.
struct Input {
    const uint8_t* p;
    size_t n;
    template <class T>
    bool take(T* out) {
        if (n < sizeof(T)) return false;
        // Copied rather than cast, since operands may start at an unaligned address.
        std::memcpy(out, p, sizeof(T));
        p += sizeof(T);
        n -= sizeof(T);
        return true;
    }
};

pc::Page pages[2];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    uint8_t op = 0;
    while (in.take(&op)) {
        // Bit 7 picks the page, bits 3 to 6 the colour and bits 0 to 2 the operation: 0x8B is a
        // bar (3) in colour 1 on page 1.
        pc::Page* page = &pages[op >> 7];
        const uint8_t colour = static_cast<uint8_t>((op >> 3) & 15);
        switch (op & 7) {
            case 0: {
                double v[4];
                if (!in.take(&v)) return 0;
                pc::page_line(page, v[0], v[1], v[2], v[3], colour);
                break;
            }
            case 1: {
                double v[8];
                if (!in.take(&v)) return 0;
                pc::page_fillpoly(page, 4, v, colour, static_cast<uint8_t>(15 - colour));
                break;
            }
            case 2: {
                int32_t v[4];
                if (!in.take(&v)) return 0;
                pc::page_rectangle(page, v[0], v[1], v[2], v[3], colour);
                break;
            }
            case 3: {
                int32_t v[4];
                if (!in.take(&v)) return 0;
                pc::page_bar(page, v[0], v[1], v[2], v[3], colour);
                break;
            }
            case 4: {
                int32_t v[2];
                // Eight bytes are read, so the ninth stays zero and ends the text.
                char text[9] = {};
                if (!in.take(&v) || !in.take(reinterpret_cast<char(*)[8]>(text))) return 0;
                pc::page_text(page, &pc::builtin_font(), v[0], v[1], text, colour);
                break;
            }
            case 5: {
                int32_t v[2];
                uint8_t ch = 0;
                if (!in.take(&v) || !in.take(&ch)) return 0;
                pc::page_cell(page, &pc::builtin_font(), v[0], v[1], ch, colour, 0);
                break;
            }
            // 6 and 7 land here: whole-number corners, which the raw doubles of case 1 seldom
            // give.
            default: {
                int32_t v[8];
                if (!in.take(&v)) return 0;
                double d[8];
                for (int i = 0; i < 8; ++i) d[i] = v[i];
                pc::page_fillpoly(page, 4, d, colour, colour);
                break;
            }
        }
    }
    // Colours passed in are 0 to 15, so a larger value is a stray write.
    for (const auto& row : pages[0].px)
        for (uint8_t px : row)
            if (px > 15) __builtin_trap();
    return 0;
}
