// Typed characters to code page 437 codes, and the glyphs those codes show.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "pc/font.h"
#include "pc/keys.h"

namespace {

using Glyph = uint8_t[8];

const Glyph& glyph(int code) { return pc::builtin_font().glyph[code]; }

bool same(const Glyph& a, const Glyph& b) { return std::memcmp(a, b, sizeof(Glyph)) == 0; }

bool blank(const Glyph& g) {
    for (uint8_t row : g) {
        if (row != 0) return false;
    }
    return true;
}

int pixels_apart(const Glyph& a, const Glyph& b) {
    int n = 0;
    for (int y = 0; y < 8; ++y) n += std::popcount(static_cast<uint8_t>(a[y] ^ b[y]));
    return n;
}

// The glyph of the control codes, which have none of their own.
const Glyph& no_glyph() { return glyph(1); }

}  // namespace

TEST(TextCode, AsciiIsItself) {
    for (uint32_t c : {1u, 9u, 13u, 27u, 31u, 32u, 48u, 65u, 97u, 126u, 127u}) {
        EXPECT_EQ(pc::text_code(c), static_cast<int>(c)) << c;
    }
}

TEST(TextCode, UpperHalfCharacters) {
    const struct {
        uint32_t codepoint;
        int code;
    } cases[] = {
        {0x00C7, 128},  // Ç, the first
        {0x00FC, 129},  // ü
        {0x00E4, 132},  // ä
        {0x00C4, 142},  // Ä
        {0x00F6, 148},  // ö
        {0x00D6, 153},  // Ö
        {0x00DC, 154},  // Ü
        {0x00E9, 130},  // é
        {0x00F1, 164},  // ñ
        {0x00A3, 156},  // £
        {0x20A7, 158},  // ₧
        {0x00BF, 168},  // ¿
        {0x2591, 176},  // ░
        {0x2502, 179},  // │
        {0x256C, 206},  // ╬
        {0x250C, 218},  // ┌
        {0x2588, 219},  // █
        {0x03B1, 224},  // α
        {0x00DF, 225},  // ß
        {0x00B5, 230},  // µ, the micro sign
        {0x03A9, 234},  // Ω
        {0x00B1, 241},  // ±
        {0x00B0, 248},  // °
        {0x2219, 249},  // ∙
        {0x00B7, 250},  // ·
        {0x221A, 251},  // √
        {0x25A0, 254},  // ■
        {0x00A0, 255},  // no-break space, the last
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pc::text_code(c.codepoint), c.code) << std::hex << c.codepoint;
    }
}

TEST(TextCode, UnmappedCharacters) {
    for (uint32_t c : {
             0x0000u,      // NUL is no key
             0x0080u,      // C1 controls
             0x009Fu,
             0x00A4u,      // ¤: Latin-1, but not in the code page
             0x00C0u,      // À
             0x20ACu,      // €
             0x03B2u,      // β looks like ß but is not its character
             0x03BCu,      // μ, likewise for µ
             0x2126u,      // the ohm sign, likewise for Ω
             0xD800u,      // surrogates
             0xDFFFu,
             0x100E4u,     // ä plus 0x10000: no truncation to 16 bits
             0x10FFFFu,
             0x110000u,    // beyond Unicode
             0xFFFFFFFFu,
         }) {
        EXPECT_EQ(pc::text_code(c), -1) << std::hex << c;
    }
}

// Every code 1..255 comes from exactly one character, and nothing else maps.
TEST(TextCode, OneCharacterForEachCode) {
    int hits[256] = {};
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        const int code = pc::text_code(c);
        if (code == -1) continue;
        ASSERT_GE(code, 1) << std::hex << c;
        ASSERT_LE(code, 255) << std::hex << c;
        ++hits[code];
    }
    for (int code = 1; code < 256; ++code) EXPECT_EQ(hits[code], 1) << code;
}

TEST(TextCode, BlankGlyphs) {
    EXPECT_TRUE(blank(glyph(0)));
    EXPECT_TRUE(blank(glyph(' ')));
    EXPECT_TRUE(blank(glyph(255)));  // the no-break space
}

// Ink stays in columns 0..6 and rows 0..6, so neighbouring cells never touch;
// descenders reach into row 7, and the underscore runs along it to join up.
TEST(TextCode, PrintableAsciiGlyphsKeepToTheirCell) {
    for (int c = 33; c <= 126; ++c) {
        if (c == '_') continue;
        const Glyph& g = glyph(c);
        EXPECT_FALSE(blank(g)) << char(c);
        for (int y = 0; y < 8; ++y) EXPECT_EQ(g[y] & 0x01, 0) << char(c) << " row " << y;
        const bool descender = std::strchr("gjpqy", c) != nullptr;
        EXPECT_EQ(g[7] != 0, descender) << char(c);
    }
    const Glyph underscore = {0, 0, 0, 0, 0, 0, 0, 0xFF};
    EXPECT_TRUE(same(glyph('_'), underscore));
}

// Pairs a reader could take for each other differ by at least a short stroke.
TEST(TextCode, LookalikeGlyphsDiffer) {
    const char* pairs[] = {
        "0O", "0o", "0Q", "0D", "0G", "08", "1l", "1I", "1|", "lI", "l|", "I|", "1i",
        "5S", "8B", "3B", "2Z", "6G", "9g", "S$", ":;", ",.", ".:", ",;", "'`", "!|",
        "!i", "-_", "()", "<(", ">)", "[(", "{(", "co", "eo", "ce", "uv", "UV", "vy",
        "gq", "gy", "bh", "hn", "rn", "EF", "IT", "PR", "MN", "OQ", "CG", "xX", "oO",
    };
    for (const char* p : pairs) {
        EXPECT_GE(pixels_apart(glyph(p[0]), glyph(p[1])), 3) << p;
    }
}

// The no-break space (255) is a second blank beside the space.
TEST(TextCode, EveryDrawnGlyphIsDistinct) {
    for (int a = 32; a < 255; ++a) {
        for (int b = a + 1; b < 255; ++b) {
            EXPECT_FALSE(same(glyph(a), glyph(b))) << a << " and " << b;
        }
    }
}

// Control codes show a hollow box; every code that a typed character gives
// has a glyph of its own.
TEST(TextCode, OnlyControlCodesLackAGlyph) {
    EXPECT_FALSE(blank(no_glyph()));
    for (int c = 1; c < 32; ++c) EXPECT_TRUE(same(glyph(c), no_glyph())) << c;
    for (int c = 32; c < 256; ++c) EXPECT_FALSE(same(glyph(c), no_glyph())) << c;
}

// Each box-drawing glyph meets its neighbours' lines at the edges where it has
// an arm, single or double, and leaves the other edges clear.
TEST(TextCode, BoxDrawingGlyphsJoinAtTheEdges) {
    // up, down, left, right: 0 none, 1 single, 2 double
    const struct {
        int code;
        const char* arms;
    } boxes[] = {
        {179, "1100"}, {180, "1110"}, {181, "1120"}, {182, "2210"}, {183, "0210"},
        {184, "0120"}, {185, "2220"}, {186, "2200"}, {187, "0220"}, {188, "2020"},
        {189, "2010"}, {190, "1020"}, {191, "0110"}, {192, "1001"}, {193, "1011"},
        {194, "0111"}, {195, "1101"}, {196, "0011"}, {197, "1111"}, {198, "1102"},
        {199, "2201"}, {200, "2002"}, {201, "0202"}, {202, "2022"}, {203, "0222"},
        {204, "2202"}, {205, "0022"}, {206, "2222"}, {207, "1022"}, {208, "2011"},
        {209, "0122"}, {210, "0211"}, {211, "2001"}, {212, "1002"}, {213, "0102"},
        {214, "0201"}, {215, "2211"}, {216, "1122"}, {217, "1010"}, {218, "0101"},
    };
    const int vertical[3] = {0, 179, 186};    // │ ║
    const int horizontal[3] = {0, 196, 205};  // ─ ═
    auto column = [](int code, int x) {
        int bits = 0;
        for (int y = 0; y < 8; ++y) bits = (bits << 1) | ((glyph(code)[y] >> (7 - x)) & 1);
        return bits;
    };
    auto top = [](int code) { return code ? glyph(code)[0] : 0; };
    auto bottom = [](int code) { return code ? glyph(code)[7] : 0; };
    auto left = [&](int code) { return code ? column(code, 0) : 0; };
    auto right = [&](int code) { return code ? column(code, 7) : 0; };
    for (const auto& b : boxes) {
        const int up = b.arms[0] - '0', down = b.arms[1] - '0';
        const int lf = b.arms[2] - '0', rt = b.arms[3] - '0';
        EXPECT_EQ(top(b.code), top(vertical[up])) << b.code;
        EXPECT_EQ(bottom(b.code), bottom(vertical[down])) << b.code;
        EXPECT_EQ(left(b.code), left(horizontal[lf])) << b.code;
        EXPECT_EQ(right(b.code), right(horizontal[rt])) << b.code;
    }
}

TEST(Utf8Decode, TakesOneWholeCharacterOrNothing) {
    struct Case {
        const char* bytes;
        size_t n;       // bytes given
        int used;       // bytes taken, 0 for none
        uint32_t cp;    // when taken
    };
    const Case cases[] = {
        {"a", 1, 1, 'a'},
        {"ab", 2, 1, 'a'},                  // one character at a time
        {"\xC3\xA9", 2, 2, 0xE9},           // é
        {"\xE2\x82\xA7x", 4, 3, 0x20A7},    // ₧, then more text
        {"\xF0\x9F\x98\x80", 4, 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 4, 0x10FFFF},  // the last code point
        {"\xEF\xBF\xBD", 3, 3, 0xFFFD},     // the replacement character itself
        {"", 0, 0, 0},
        {"\xC3", 1, 0, 0},                  // cut short
        {"\xE2\x82", 2, 0, 0},
        {"\xC3\xA9", 1, 0, 0},              // n counts, not the terminator
        {"\x80", 1, 0, 0},                  // a continuation byte first
        {"\xC3" "a", 2, 0, 0},              // a lead byte without its continuation
        {"\xC0\xAF", 2, 0, 0},              // overlong '/'
        {"\xE0\x80\xAF", 3, 0, 0},
        {"\xED\xA0\x80", 3, 0, 0},          // a surrogate
        {"\xF4\x90\x80\x80", 4, 0, 0},      // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", 5, 0, 0},  // five-byte forms are gone
        {"\xFF", 1, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t cp = 0x12345;
        const int used = pc::utf8_decode(reinterpret_cast<const unsigned char*>(c.bytes), c.n, &cp);
        EXPECT_EQ(used, c.used) << testing::PrintToString(std::string(c.bytes, c.n));
        EXPECT_EQ(cp, c.used > 0 ? c.cp : 0x12345u) << "left alone when nothing is taken";
    }
}
