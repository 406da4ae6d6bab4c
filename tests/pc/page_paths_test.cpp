// The drawing operations' fast paths held to their plain definitions: the
// same pixels for spans, line walks, polygon fills and glyph rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "pc/page.h"
#include "pc/page_fast.h"
#include "pc/page_paths.h"
#include "pc/page_steps.h"

namespace {

using pc::Page;
using pc::kPageHeight;
using pc::kPageWidth;
namespace paths = pc::paths;

// Two pages with the same noise on them, so that a path that writes a pixel
// it should have kept shows.
struct Pair {
    std::unique_ptr<Page> plain = std::make_unique<Page>();
    std::unique_ptr<Page> fast = std::make_unique<Page>();
    explicit Pair(unsigned seed) {
        std::mt19937 rng(seed);
        uint8_t* px = &plain->px[0][0];
        for (size_t i = 0; i < sizeof plain->px; i += 4) {
            const uint32_t r = static_cast<uint32_t>(rng()) & 0x0F0F0F0Fu;
            std::memcpy(px + i, &r, 4);
        }
        std::memcpy(fast->px, plain->px, sizeof plain->px);
    }
    bool same() const { return std::memcmp(plain->px, fast->px, sizeof plain->px) == 0; }
};

// Where coordinates are picked from: the places where the paths part ways.
enum class Kind {
    near,   // on the page and a little around it
    edge,   // on the first or last row or column, or one off it
    over,   // thousands of pixels out
    exact,  // either side of 2^29, where the exact integer walks end
    int32,  // at the limits of a 32-bit int
    far,    // 10^6 .. 10^15 out, either way
};

struct Picker {
    std::mt19937_64 rng;
    long long between(long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(rng); }
    // A coordinate along an axis of `size` pixels.
    double pick(Kind kind, long long size) {
        const long long sign = between(0, 1) ? 1 : -1;
        switch (kind) {
            case Kind::near: return static_cast<double>(between(-60, size + 60));
            case Kind::edge: return static_cast<double>((between(0, 1) ? size - 1 : 0) + between(-1, 1) * between(0, 1));
            case Kind::over: return static_cast<double>(between(-5000, size + 5000));
            case Kind::exact: return static_cast<double>(sign * ((1LL << 29) + between(-2, 2)));
            case Kind::int32:
                return static_cast<double>(between(0, 1) ? std::numeric_limits<int32_t>::max() - between(0, 2)
                                                         : std::numeric_limits<int32_t>::min() + between(0, 2));
            case Kind::far: return sign * std::pow(10.0, static_cast<double>(between(60, 150)) / 10);
        }
        return 0;
    }
};

}  // namespace

TEST(FastPaths, SpanIsThePlainSpanAtEveryStartAndLength) {
    Pair p(1);
    uint8_t color = 0;
    for (long long x0 = -40; x0 < kPageWidth + 8; ++x0) {
        for (long long len = -1; len <= 80; ++len) {
            for (const long long x1 : {x0 + len, x0 + 200 + len * 7}) {
                color = static_cast<uint8_t>((color + 1) % 16);
                const long long y = (x0 + 40) % kPageHeight;
                paths::span_plain(p.plain.get(), y, x0, x1, color);
                paths::span_fast(p.fast.get(), y, x0, x1, color);
                ASSERT_EQ(std::memcmp(p.plain->px[y], p.fast->px[y], kPageWidth), 0)
                    << "row " << y << " from " << x0 << " to " << x1;
            }
        }
    }
}

// The whole line both ways: the plain set-up and walk, and what page_line
// takes (the branch-free set-up on the page, the fixed-point walks off it).
void expect_same_line(Pair* p, double x1, double y1, double x2, double y2, uint8_t color) {
    paths::line_plain(p->plain.get(), x1, y1, x2, y2, color);
    pc::page_line(p->fast.get(), x1, y1, x2, y2, color);
    ASSERT_TRUE(p->same()) << x1 << "," << y1 << " - " << x2 << "," << y2;
}

TEST(FastPaths, LineIsThePlainWalkOnAndOffThePageAtEveryLength) {
    struct Range {
        unsigned seed;
        long long lo, hi;
        int lines;
    };
    // On the page (the branch-free set-up), around it, far off it, and
    // longer than 2^20 (the 64.64 walk).
    const Range ranges[] = {{3, 0, 349, 3000},        {4, -700, 1400, 3000},
                            {5, -50000, 50000, 1000}, {6, -(1LL << 29), 1LL << 29, 1000}};
    Pair p(2);
    for (const Range& r : ranges) {
        std::mt19937_64 rng(r.seed);
        std::uniform_int_distribution<long long> end(r.lo, r.hi);
        for (int i = 0; i < r.lines; ++i) {
            const auto x1 = static_cast<double>(end(rng)), y1 = static_cast<double>(end(rng));
            const auto x2 = static_cast<double>(end(rng)), y2 = static_cast<double>(end(rng));
            expect_same_line(&p, x1, y1, x2, y2, static_cast<uint8_t>(i % 16));
        }
    }
    // One end near the page or on its edges, the other past 2^29 (cut in
    // floating point first), at the limits of int32, or far off.
    Picker pick{std::mt19937_64(7)};
    for (const Kind from : {Kind::near, Kind::edge})
        for (const Kind to : {Kind::exact, Kind::int32, Kind::far})
            for (int i = 0; i < 300; ++i) {
                const double x1 = pick.pick(from, kPageWidth), y1 = pick.pick(from, kPageHeight);
                const Kind kx = pick.between(0, 1) ? to : from, ky = kx == to && pick.between(0, 1) ? from : to;
                expect_same_line(&p, x1, y1, pick.pick(kx, kPageWidth), pick.pick(ky, kPageHeight),
                                 static_cast<uint8_t>(i % 16));
            }
    // Points, and lines along the page's edges and its diagonals.
    const long long R = kPageWidth - 1, B = kPageHeight - 1;
    const long long ends[][4] = {{5, 5, 5, 5},     {0, 0, R, 0}, {R, B, 0, B}, {0, 0, 0, B},
                                 {R, 0, R, B},     {0, 0, R, B}, {R, 0, 0, B}, {0, B, B, 0},
                                 {-1, -1, -1, -1}, {R + 1, 3, R + 1, 3}};
    for (const auto& e : ends) expect_same_line(&p, e[0], e[1], e[2], e[3], 14);
}

TEST(FastPaths, WalkIsThePlainWalkForEveryCutLine) {
    std::mt19937_64 rng(8);
    std::uniform_int_distribution<long long> end(-(1LL << 24), 1LL << 24);
    Pair p(3);
    int walked = 0;
    for (int i = 0; i < 3000; ++i) {
        paths::LineWalk w;
        if (!paths::line_walk(end(rng), end(rng), end(rng) % 700, end(rng) % 400, &w)) continue;
        ++walked;
        paths::walk_plain(p.plain.get(), w, static_cast<uint8_t>(i % 16));
        paths::walk_fast(p.fast.get(), w, static_cast<uint8_t>(i % 16));
        ASSERT_TRUE(p.same()) << "walk of " << w.n << " from " << w.at;
    }
    EXPECT_GT(walked, 1000) << "too few lines reached the page to say much";
}

TEST(FastPaths, MonotoneFillIsTheRowByRowFill) {
    struct Range {
        unsigned seed;
        long long lo, hi;  // vertices; past 2^12 the exact walks, within it fixed point
    };
    const Range ranges[] = {{11, -60, 700}, {12, 300, 330}, {13, -4096, 4096}, {14, -30000, 30000}};
    for (const Range& r : ranges) {
        std::mt19937_64 rng(r.seed);
        std::uniform_int_distribution<long long> v(r.lo, r.hi);
        int monotone = 0;
        for (int i = 0; i < 600; ++i) {
            const int n = 3 + i % 6;
            long long xs[8], ys[8];
            for (int k = 0; k < n; ++k) {
                xs[k] = v(rng);
                ys[k] = v(rng);
            }
            paths::Edges e;
            if (!paths::edges_of(n, xs, ys, &e, paths::Path::fast) || e.turns > 2) continue;
            ++monotone;
            Pair p(static_cast<unsigned>(i));
            const uint8_t color = static_cast<uint8_t>(i % 16);
            paths::fill_rows(p.plain.get(), e, color, paths::Path::plain);
            paths::fill_monotone_fast(p.fast.get(), e, color);
            ASSERT_TRUE(p.same()) << "seed " << r.seed << " polygon " << i;
        }
        EXPECT_GT(monotone, 100) << "seed " << r.seed;
    }
}

// The plain way to draw a polygon filled and outlined in one colour: the
// row-by-row fill, then each side's line walk.
void fill_then_outline_plain(Page* page, int n, const long long* xs, const long long* ys, uint8_t color) {
    paths::Edges e;
    if (paths::edges_of(n, xs, ys, &e, paths::Path::plain)) paths::fill_rows(page, e, color, paths::Path::plain);
    for (int i = 0; i < n; ++i) {
        paths::LineWalk w;
        const int j = (i + 1) % n;
        if (paths::line_walk(xs[i], ys[i], xs[j], ys[j], &w)) paths::walk_plain(page, w, color);
    }
}

// The ways of laying spans this machine has: the plain stores, and the
// masked ones where the processor has them.
std::vector<paths::Spans> spans_here() {
    std::vector<paths::Spans> all{paths::Spans::plain};
    if (paths::masked_spans_available()) all.push_back(paths::Spans::masked);
    return all;
}

TEST(FastPaths, ConvexFillWithItsOutlineIsTheFillThenTheLines) {
    struct Range {
        unsigned seed;
        long long x0, x1, y0, y1;  // where the vertices lie
        bool edges;                // half the coordinates moved onto the page's edge rows and columns
    };
    // Across the page, small (slivers, straight turns, flat and steep
    // sides), over its edges, and far over them (sides taller than the page
    // and corners past 2^12 not taken); corners on the edge rows and columns
    // with the polygon going on past them.
    const Range ranges[] = {{21, 0, kPageWidth - 1, 0, kPageHeight - 1, false},
                            {22, 100, 108, 100, 108, false},
                            {23, 0, 3, kPageHeight - 4, kPageHeight - 1, false},
                            {24, -20, kPageWidth + 20, -20, kPageHeight + 20, false},
                            {25, -5000, 5000, -300, kPageHeight + 300, false},
                            {26, -300, kPageWidth + 300, -300, kPageHeight + 300, true},
                            {27, -20, kPageWidth + 20, -20, kPageHeight + 20, true}};
    for (const paths::Spans spans : spans_here()) {
        SCOPED_TRACE(spans == paths::Spans::plain ? "plain spans" : "masked spans");
        int taken = 0, left = 0;
        for (const Range& r : ranges) {
            std::mt19937_64 rng(r.seed);
            std::uniform_int_distribution<long long> vx(r.x0, r.x1), vy(r.y0, r.y1);
            Pair p(r.seed);
            for (int i = 0; i < 4000; ++i) {
                const int n = 3 + i % 2;
                long long xs[4], ys[4];
                for (int k = 0; k < n; ++k) {
                    xs[k] = vx(rng);
                    ys[k] = vy(rng);
                    if (r.edges && rng() % 2) xs[k] = rng() % 2 ? 0 : kPageWidth - 1;
                    if (r.edges && rng() % 2) ys[k] = rng() % 2 ? 0 : kPageHeight - 1;
                }
                const uint8_t color = static_cast<uint8_t>(i % 16);
                if (paths::fill_outlined_convex_with(spans, p.fast.get(), n, xs, ys, color)) {
                    ++taken;
                    fill_then_outline_plain(p.plain.get(), n, xs, ys, color);
                } else {
                    ++left;  // and nothing drawn
                }
                ASSERT_TRUE(p.same()) << "seed " << r.seed << " polygon " << i;
            }
        }
        EXPECT_GT(taken, 5000) << "too few convex polygons to say much";
        EXPECT_GT(left, 5000) << "too few others to see them refused";
    }
}

TEST(FastPaths, ConvexFillLaysTheRowsOfACornerOnAnEdgeOfThePage) {
    // A corner on the first or last row or column, the polygon going on past
    // it: the row or column is laid by both sides that meet there, also
    // when it is the last one on the page.
    struct Case {
        const char* what;
        int n;
        long long xs[4], ys[4];
    };
    const long long R = kPageWidth - 1, B = kPageHeight - 1;
    const Case cases[] = {
        {"on the last row, going on below", 3, {319, 31, 163}, {363, 338, B}},
        {"the same the other way round", 3, {163, 31, 319}, {B, 338, 363}},
        {"on the last row, on the right", 3, {R - 319, R - 31, R - 163}, {363, 338, B}},
        {"on the first row, going on above", 3, {319, 31, 163}, {-14, 11, 0}},
        {"on the first column, going on left", 3, {-14, 11, 0}, {319, 31, 163}},
        {"on the last column, going on right", 3, {R + 14, R - 11, R}, {319, 31, 163}},
        {"a side along the last row, going on below", 4, {300, 340, 360, 280}, {B, B, B + 50, B + 70}},
        {"a corner on the last row each side", 4, {200, 330, 200, 70}, {300, B, 420, B}},
        {"on the last row, in the last column", 3, {R - 5, R - 200, R}, {B + 40, B - 30, B}},
        {"on the last row, every side off it", 4, {300, 400, 320, 250}, {B, B + 30, B + 60, B + 20}},
    };
    for (const paths::Spans spans : spans_here()) {
        SCOPED_TRACE(spans == paths::Spans::plain ? "plain spans" : "masked spans");
        for (const Case& c : cases) {
            Pair p(9);
            ASSERT_TRUE(paths::fill_outlined_convex_with(spans, p.fast.get(), c.n, c.xs, c.ys, 9)) << c.what;
            fill_then_outline_plain(p.plain.get(), c.n, c.xs, c.ys, 9);
            EXPECT_TRUE(p.same()) << c.what;
        }
    }
}

TEST(FastPaths, ConvexFillTakesNoOtherPolygon) {
    constexpr long long kMaxLL = std::numeric_limits<long long>::max();
    struct Case {
        const char* what;
        int n;
        long long xs[5], ys[5];
    };
    const Case cases[] = {
        {"a bow tie", 4, {10, 40, 40, 10}, {10, 40, 10, 40}},
        {"a dent", 4, {10, 40, 20, 10}, {10, 10, 20, 40}},
        {"three on a line", 4, {10, 20, 30, 20}, {10, 10, 10, 30}},
        {"a corner twice", 4, {10, 40, 40, 40}, {10, 10, 40, 40}},
        {"a pentagon", 5, {10, 20, 30, 25, 15}, {10, 5, 10, 20, 20}},
        {"a side", 2, {10, 40}, {10, 40}},
        {"a side as tall as the page", 3, {10, 40, 20}, {-10, 0, kPageHeight - 10}},
        {"a corner far off", 3, {-4096, 40, 20}, {10, 10, 40}},
        {"the next two corners past 2^40", 3, {10, 1LL << 40, 20}, {10, 10, 1LL << 40}},
        {"corners at the limits of long long", 4, {0, kMaxLL, 0, -kMaxLL - 1}, {-kMaxLL - 1, 0, kMaxLL, 5}},
    };
    for (const paths::Spans spans : spans_here()) {
        for (const Case& c : cases) {
            Pair p(7);
            EXPECT_FALSE(paths::fill_outlined_convex_with(spans, p.fast.get(), c.n, c.xs, c.ys, 3)) << c.what;
            EXPECT_TRUE(p.same()) << c.what;
        }
    }
}

TEST(FastPaths, FillPolyIsItsPlainDefinitionOnAnyCoordinates) {
    // Each coordinate of a kind the class allows, picked at random; filled
    // and outlined in one colour (the convex path) and in two.
    struct Class {
        const char* what;
        std::vector<Kind> kinds;
        int fewest, most;  // vertices
        int polygons;
    };
    const Class classes[] = {
        {"near the page", {Kind::near}, 3, 8, 1500},
        {"corners on the edge rows and columns", {Kind::edge, Kind::near}, 3, 4, 5000},
        {"corners on the edge rows and columns, far over them", {Kind::edge, Kind::near, Kind::over}, 3, 8, 1500},
        {"either side of 2^29", {Kind::exact, Kind::near, Kind::edge}, 3, 8, 1500},
        {"at the limits of int32", {Kind::int32, Kind::near, Kind::edge}, 3, 8, 1500},
        {"far off", {Kind::far, Kind::int32, Kind::near, Kind::edge}, 6, 20, 1500},
    };
    unsigned seed = 30;
    for (const Class& c : classes) {
        Picker pick{std::mt19937_64(++seed)};
        Pair p(seed);
        const auto kind = [&] { return c.kinds[static_cast<size_t>(pick.between(0, std::ssize(c.kinds) - 1))]; };
        for (int i = 0; i < c.polygons; ++i) {
            const int n = static_cast<int>(pick.between(c.fewest, c.most));
            double xy[40];
            for (int k = 0; k < n; ++k) {
                xy[2 * k] = pick.pick(kind(), kPageWidth);
                xy[2 * k + 1] = pick.pick(kind(), kPageHeight);
            }
            const uint8_t fill = static_cast<uint8_t>(i % 16), outline = i % 2 ? fill : static_cast<uint8_t>(15 - fill);
            paths::fillpoly_plain(p.plain.get(), n, xy, fill, outline);
            pc::page_fillpoly(p.fast.get(), n, xy, fill, outline);
            ASSERT_TRUE(p.same()) << c.what << ", polygon " << i;
        }
    }
}

TEST(FastPaths, GlyphRowSetsTheInkBitsOnly) {
    for (int bits = 0; bits < 256; ++bits) {
        for (const uint8_t color : {0, 7, 15}) {
            uint8_t plain[8], fast[8];
            for (int i = 0; i < 8; ++i) plain[i] = fast[i] = static_cast<uint8_t>((bits + 3 * i) % 16);
            for (int col = 0; col < 8; ++col)
                if (bits & (0x80 >> col)) plain[col] = color;
            paths::glyph_row_fast(fast, static_cast<uint8_t>(bits), 0x0101010101010101ull * color);
            ASSERT_EQ(std::memcmp(plain, fast, 8), 0) << "bits " << bits;
        }
    }
}

TEST(FastPaths, DivisionByTheTableIsTheFloorOfTheQuotient) {
    std::mt19937_64 rng(21);
    std::uniform_int_distribution<long long> wide(-(1LL << 21), 1LL << 21);
    for (long long b = 1; b <= 2 * kPageWidth; ++b) {
        // Around each multiple of b near zero and at the table's limit, and anywhere.
        std::vector<long long> as = {0, 1, -1, (1LL << 20) - 1, -(1LL << 20) + 1, 1LL << 20, -(1LL << 20)};
        for (long long k : {1LL, 2LL, 7LL, (1LL << 20) / b}) {
            for (long long d : {-1LL, 0LL, 1LL}) {
                as.push_back(k * b + d);
                as.push_back(-k * b + d);
            }
        }
        for (int i = 0; i < 200; ++i) as.push_back(wide(rng));
        for (const long long a : as) {
            const long long want = a / b - (a % b != 0 && a < 0 ? 1 : 0);
            ASSERT_EQ(paths::floor_div_fast(a, b), want) << a << " / " << b;
        }
    }
}
