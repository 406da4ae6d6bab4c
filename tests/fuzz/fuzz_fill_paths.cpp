// Holds the drawing operations' fast paths to their plain definitions: each
// input is a list of operations (polygons of 1..20 vertices in one colour or
// two, convex faces with plain or masked spans, fills without an outline,
// lines, rectangles, bars, text) drawn on two copies of a page, one by the
// fast paths, one by the plain twins; the pages must be the same after
// every operation, and the changed rectangle of the fast page the plain one.
// Coordinates lean toward where the paths part: the page's edge rows and
// columns, 2^12, 2^20, 2^29, the limits of int32, infinities and NaN.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "pc/font.h"
#include "pc/page.h"
#include "pc/page_changes.h"
#include "pc/page_fast.h"
#include "pc/page_paths.h"
#include "pc/page_steps.h"

namespace {

namespace paths = pc::paths;
using pc::kPageHeight;
using pc::kPageWidth;

// The input's bytes; zeros once they run out, so every input is a program.
struct Bytes {
    const uint8_t* p;
    size_t n;
    bool done() const { return n == 0; }
    uint8_t u8() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    uint64_t bits(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t{u8()} << (8 * i);
        return v;
    }
    int8_t small() { return static_cast<int8_t>(u8()); }
};

constexpr double kInt32Max = std::numeric_limits<int32_t>::max();
constexpr double kInt32Min = std::numeric_limits<int32_t>::min();

// Which coordinates: within a few hundred pixels of the page (a polygon
// with one coordinate far off takes none of the paths near it), any, or
// far out (around the far-off cut's margin, 2^20 past the page, and beyond).
enum class Range { near, any, far };

// A coordinate along an axis of `size` pixels; `last` is the one before on
// that axis, so that corners share rows and columns and sides run straight.
double coordinate(Bytes* in, int size, double last, Range range) {
    const uint8_t tag = in->u8();
    const int pick = tag >> 4;  // a choice within the kind
    const double sign = pick & 1 ? -1 : 1;
    const double anchors[] = {0, size - 1.0, size / 2.0, static_cast<double>(size)};
    constexpr int kNear[] = {0, 1, 2, 3, 4, 5, 6, 15}, kFar[] = {16, 16, 16, 8, 9, 10, 14, 14};
    switch (range == Range::any ? tag & 15 : range == Range::near ? kNear[tag & 7] : kFar[tag & 7]) {
        case 0:
        case 1:  // on the page and around it
            return anchors[pick & 3] + in->small();
        case 2:  // near a corner or the middle of the page
            return anchors[pick & 3] + in->small() / 8;
        case 3:
        case 4: {  // on the first or last row or column, or one off it
            const double edges[] = {0, size - 1.0, 0, size - 1.0, -1, static_cast<double>(size), 1, size - 2.0};
            return edges[pick & 7];
        }
        case 5:
        case 6:  // on the row or column of the one before, or next to it
            return std::isfinite(last) ? last + (pick % 5) - 2 : 0;
        case 7:  // a few thousand out
            return static_cast<int16_t>(in->bits(2));
        case 8: {  // around the limits of the fast paths and of the exact walks
            const double limits[] = {0x1p12, 0x1p20, 0x1p21, 0x1p29, 0x1p31, 0x1p52, 0x1p53, 0x1p62};
            return sign * (limits[(pick >> 1) & 7] + in->small());
        }
        case 9:  // at the limits of int32
            return (pick & 1 ? kInt32Max - (pick >> 1) : kInt32Min + (pick >> 1));
        case 10:  // any int32
            return static_cast<int32_t>(in->bits(4));
        case 11:  // with a fraction, toward zero either way
            return anchors[pick & 3] + in->small() + sign * in->u8() / 256.0;
        case 12: {
            const double special[] = {
                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::quiet_NaN(), -0.0, 1e300, -1e300, std::numeric_limits<double>::max(),
                std::numeric_limits<double>::denorm_min(), 0x1p29 + 0.5, -0x1p29 - 0.5, 0x1p29 + 1, 0x1p12 - 0.5,
                kInt32Max + 0.5, kInt32Min - 0.5, 4095.999, -4096.0};
            return special[pick];
        }
        case 13: {  // any double at all
            const uint64_t b = in->bits(8);
            double v;
            std::memcpy(&v, &b, 8);
            return v;
        }
        case 14:  // far out: 2^20 .. 2^147
            return sign * std::ldexp(1 + in->u8() / 256.0, 20 + (in->u8() & 127));
        case 15:  // well past the page, either way
            return anchors[pick & 3] + (pick & 4 ? 1 : -1) * in->u8() * (1 + (pick >> 3));
        default:  // around the margin that far-off polygons are cut to
            return (pick & 1 ? -0x1p20 : size + 0x1p20) + in->small() * (1 + (pick >> 1));
    }
}

// An int for the rectangles, bars and text: mostly on and around the page.
int whole(Bytes* in, int size) {
    const uint8_t tag = in->u8();
    const int pick = tag >> 3;
    switch (tag & 7) {
        case 0:
        case 1:
        case 2: {
            const int anchors[] = {0, size - 1, size / 2, size};
            return anchors[pick & 3] + in->small();
        }
        case 3: return static_cast<int16_t>(in->bits(2));
        case 4: return pick & 1 ? INT32_MAX - (pick >> 1) : INT32_MIN + (pick >> 1);
        case 5: return size - 8 + in->small() % 10;  // text cells reaching the far edges
        default: return static_cast<int32_t>(in->bits(4));
    }
}

pc::Page background, plain, fast;

[[noreturn]] void differ(const char* what) {
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            if (plain.px[y][x] != fast.px[y][x]) {
                std::fprintf(stderr, "%s: pixel (%d, %d) is %d by the plain definition, %d by the fast path\n", what, x,
                             y, plain.px[y][x], fast.px[y][x]);
                std::abort();
            }
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void expect_same(const char* what) {
    if (std::memcmp(plain.px, fast.px, sizeof plain.px) != 0) differ(what);
}

// The smallest rectangle holding every pixel where a and b differ, a pixel
// a step (no coverage: its comparisons tell the fuzzer nothing).
__attribute__((no_sanitize("coverage"))) pc::Rect changed_plain(const pc::Page& a, const pc::Page& b) {
    int left = kPageWidth, right = -1, top = kPageHeight, bottom = -1;
    for (int y = 0; y < kPageHeight; ++y) {
        if (std::memcmp(a.px[y], b.px[y], kPageWidth) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        int x = 0;
        while (x < left && a.px[y][x] == b.px[y][x]) ++x;
        left = std::min(left, x);
        x = kPageWidth - 1;
        while (x > right && a.px[y][x] == b.px[y][x]) --x;
        right = std::max(right, x);
    }
    if (bottom < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Half the time one corner moved onto the first or last row or column:
// where a side's last row or column meets the page's.
void snap(Bytes* in, int n, double* xy) {
    const uint8_t b = in->u8();
    if (b & 0x80) return;
    const int corner = (b >> 2) % n;
    double& v = xy[2 * corner + (b & 1)];
    v = b & 2 ? (b & 1 ? kPageHeight - 1 : kPageWidth - 1) : 0;
}

// n vertices, near the page five times in eight; else of any kind, or
// near and far by turns, so that the far-off cut makes the most vertices.
void vertices(Bytes* in, int n, double* xy) {
    const uint8_t kind = in->u8();
    double lx = 0, ly = 0;
    for (int i = 0; i < n; ++i) {
        const Range range = kind < 32 ? Range::any : kind < 96 && i % 2 == 1 ? Range::far : Range::near;
        xy[2 * i] = lx = coordinate(in, kPageWidth, lx, range);
        xy[2 * i + 1] = ly = coordinate(in, kPageHeight, ly, range);
    }
}

void polygon(Bytes* in, int n, uint8_t fill, uint8_t outline) {
    double xy[40];
    vertices(in, n, xy);
    snap(in, n, xy);
    paths::fillpoly_plain(&plain, n, xy, fill, outline);
    pc::page_fillpoly(&fast, n, xy, fill, outline);
    expect_same(fill == outline ? "a polygon in one colour" : "a polygon in two colours");
}

// A triangle or quadrilateral straight to the convex path, with the spans
// asked for: what it takes it must draw as the plain fill and outline, and
// what it leaves it must not touch.
void convex(Bytes* in, paths::Spans spans, int n, uint8_t color) {
    long long xs[4], ys[4];
    double xy[8];
    vertices(in, n, xy);
    snap(in, n, xy);
    for (int i = 0; i < 2 * n; ++i) {
        // Whole numbers of any size the path may see: it takes only corners within 2^12.
        xy[i] = std::isfinite(xy[i]) ? std::trunc(std::fmod(xy[i], 0x1p40)) : 0;
        (i % 2 ? ys : xs)[i / 2] = static_cast<long long>(xy[i]);
    }
    if (paths::fill_outlined_convex_with(spans, &fast, n, xs, ys, color)) paths::fillpoly_plain(&plain, n, xy, color, color);
    expect_same(spans == paths::Spans::masked ? "a convex face, masked spans" : "a convex face, plain spans");
}

// A fill alone, without the outline that hides most of its edges: vertices
// cut into the range that the integer fill takes, filled row by row (plain)
// and by the walks of a polygon monotone in y, or row by row with the fast
// spans for any other.
void fill_alone(Bytes* in, int n, uint8_t color) {
    double xy[40];
    vertices(in, n, xy);
    snap(in, n, xy);
    long long xs[20], ys[20];
    for (int i = 0; i < 2 * n; ++i) {
        const double v = std::isfinite(xy[i]) ? std::trunc(std::fmod(xy[i], 0x1p29)) : 0;
        (i % 2 ? ys : xs)[i / 2] = static_cast<long long>(v);
    }
    paths::Edges plain_edges, fast_edges;
    if (!paths::edges_of(n, xs, ys, &plain_edges, paths::Path::plain)) return;
    paths::edges_of(n, xs, ys, &fast_edges, paths::Path::fast);
    paths::fill_rows(&plain, plain_edges, color, paths::Path::plain);
    if (fast_edges.turns <= 2)
        paths::fill_monotone_fast(&fast, fast_edges, color);
    else
        paths::fill_rows(&fast, fast_edges, color, paths::Path::fast);
    expect_same(fast_edges.turns <= 2 ? "a monotone fill" : "a fill row by row");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        uint32_t s = 1;
        for (auto& row : background.px)
            for (uint8_t& px : row) px = static_cast<uint8_t>((s = s * 1664525u + 1013904223u) >> 28);
        return true;
    }();
    (void)once;
    std::memcpy(plain.px, background.px, sizeof plain.px);
    std::memcpy(fast.px, background.px, sizeof fast.px);
    Bytes in{data, size};
    const pc::Font& font = pc::builtin_font();
    while (!in.done()) {
        const uint8_t op = in.u8();
        const uint8_t color = static_cast<uint8_t>(op >> 4);
        switch (op & 7) {
            case 0:
            case 1: {  // a polygon: one colour (the shaded viewer's faces) or two
                const int n = 1 + in.u8() % 20;
                polygon(&in, n, color, op & 1 ? static_cast<uint8_t>(15 - color) : color);
                break;
            }
            case 2:  // a face of three or four corners
            case 3:
                polygon(&in, 3 + (op & 1), color, color);
                break;
            case 4:
                convex(&in, op & 8 ? paths::Spans::masked : paths::Spans::plain, 3 + (in.u8() & 1), color);
                break;
            case 5: {
                double v[4];
                vertices(&in, 2, v);
                paths::line_plain(&plain, v[0], v[1], v[2], v[3], color);
                pc::page_line(&fast, v[0], v[1], v[2], v[3], color);
                expect_same("a line");
                break;
            }
            case 6: {
                const int l = whole(&in, kPageWidth), t = whole(&in, kPageHeight);
                const int r = whole(&in, kPageWidth), b = whole(&in, kPageHeight);
                if (op & 8) {
                    paths::bar_plain(&plain, l, t, r, b, color);
                    pc::page_bar(&fast, l, t, r, b, color);
                    expect_same("a bar");
                } else {
                    paths::line_plain(&plain, l, t, r, t, color);
                    paths::line_plain(&plain, r, t, r, b, color);
                    paths::line_plain(&plain, r, b, l, b, color);
                    paths::line_plain(&plain, l, b, l, t, color);
                    pc::page_rectangle(&fast, l, t, r, b, color);
                    expect_same("a rectangle");
                }
                break;
            }
            default: {
                if (!(op & 8)) {
                    fill_alone(&in, 3 + in.u8() % 18, color);
                    break;
                }
                const int x = whole(&in, kPageWidth), y = whole(&in, kPageHeight);
                char text[9] = {};
                const int len = in.u8() % 9;
                // Half of them box and block glyphs, whose ink reaches the cell's edges.
                for (int i = 0; i < len; ++i) {
                    const uint8_t c = in.u8();
                    text[i] = static_cast<char>(c & 0x80 ? 0xB0 + c % 48 : c);
                }
                paths::text_plain(&plain, &font, x, y, text, color);
                pc::page_text(&fast, &font, x, y, text, color);
                expect_same("text");
                break;
            }
        }
    }
    const pc::Rect got = pc::changed_rect(background, fast), want = changed_plain(background, fast);
    if (got.x != want.x || got.y != want.y || got.w != want.w || got.h != want.h) {
        std::fprintf(stderr, "changed rectangle: %d,%d %dx%d, pixel by pixel %d,%d %dx%d\n", got.x, got.y, got.w,
                     got.h, want.x, want.y, want.w, want.h);
        std::abort();
    }
    return 0;
}
