// Drawing operations on a page, checked pixel by pixel: exact lines and
// fills on the page, clean cuts at its edges, and far-off or non-finite
// coordinates that draw what the geometry gives or nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "pc/font.h"
#include "pc/page.h"

using pc::Page;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Canvas {
    Page page;
    Canvas() { pc::page_clear(&page, 0); }
    int count(uint8_t c) const {
        int n = 0;
        for (const auto& row : page.px)
            for (uint8_t p : row) n += p == c;
        return n;
    }
    bool blank() const { return count(0) == pc::kPageWidth * pc::kPageHeight; }
};

// The rule every line follows, pixel by pixel without clipping: along the
// major axis, the minor coordinate is the exact ratio rounded half up,
// measured from the end with the smaller major coordinate.
void reference_line(Page* page, long long x1, long long y1, long long x2, long long y2, uint8_t c) {
    const bool xmajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    long long u1 = xmajor ? x1 : y1, v1 = xmajor ? y1 : x1, u2 = xmajor ? x2 : y2, v2 = xmajor ? y2 : x2;
    if (u1 > u2) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const long long du = u2 - u1, dv = std::llabs(v2 - v1), sv = v2 >= v1 ? 1 : -1;
    for (long long u = u1; u <= u2; ++u) {
        const long long v = du == 0 ? v1 : v1 + sv * ((2 * (u - u1) * dv + du) / (2 * du));
        const long long x = xmajor ? u : v, y = xmajor ? v : u;
        if (x >= 0 && x < pc::kPageWidth && y >= 0 && y < pc::kPageHeight) page->px[y][x] = c;
    }
}

bool same(const Page& a, const Page& b) { return std::memcmp(a.px, b.px, sizeof a.px) == 0; }

}  // namespace

TEST(Line, MatchesTheUnclippedRuleForEndsOnAndOffThePage) {
    // Ends near the page, and far off it, where the walk starts late.
    const struct {
        unsigned seed;
        int lo, hi, lines;
    } ranges[] = {{7, -900, 1500, 3000}, {5, -20000, 20000, 1000}};
    for (const auto& r : ranges) {
        std::mt19937 rng(r.seed);
        std::uniform_int_distribution<int> end(r.lo, r.hi);
        for (int i = 0; i < r.lines; ++i) {
            const int x1 = end(rng), y1 = end(rng), x2 = end(rng), y2 = end(rng);
            Canvas got, want;
            pc::page_line(&got.page, x1, y1, x2, y2, 9);
            reference_line(&want.page, x1, y1, x2, y2, 9);
            ASSERT_TRUE(same(got.page, want.page)) << x1 << "," << y1 << " - " << x2 << "," << y2;
        }
    }
}

TEST(Line, MatchesTheRuleAtEveryLengthAndSlopeAcrossThePage) {
    // The longest lines that lie on the page, corner to edge, at every
    // slope both ways round, and every length at a few slopes.
    std::vector<std::array<int, 4>> lines;
    for (int v = 0; v < pc::kPageHeight; ++v) {
        lines.push_back({0, 0, pc::kPageWidth - 1, v});
        lines.push_back({pc::kPageWidth - 1, pc::kPageHeight - 1, 0, v});
        lines.push_back({v, 0, 0, pc::kPageHeight - 1});
        lines.push_back({pc::kPageWidth - 1 - v, pc::kPageHeight - 1, pc::kPageWidth - 1, 0});
    }
    for (int u = 1; u < pc::kPageWidth; ++u)
        for (const int num : {1, 2, 3, 7}) lines.push_back({0, 5, u, 5 + std::min(u * num / 7, 340)});
    Canvas got, want;
    for (const auto& l : lines) {
        pc::page_line(&got.page, l[0], l[1], l[2], l[3], 9);
        reference_line(&want.page, l[0], l[1], l[2], l[3], 9);
        ASSERT_TRUE(same(got.page, want.page)) << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
        pc::page_line(&got.page, l[0], l[1], l[2], l[3], 0);
        reference_line(&want.page, l[0], l[1], l[2], l[3], 0);
    }
}

TEST(Line, IsTheSameBothWaysAndTruncatesTowardZero) {
    Canvas a, b;
    pc::page_line(&a.page, 3, 4, 200, 91, 1);
    pc::page_line(&b.page, 200, 91, 3, 4, 1);
    EXPECT_TRUE(same(a.page, b.page));
    Canvas c;
    pc::page_line(&c.page, -0.9, 10.7, -0.5, 10.2, 1);  // both ends truncate to (0, 10)
    EXPECT_EQ(c.page.px[10][0], 1);
    EXPECT_EQ(c.count(1), 1);
}

TEST(Line, FarOffEndsAreCut) {
    struct Case {
        double x1, y1, x2, y2;
        int row;  // the one row a horizontal line covers
        int from, to;
    } cases[] = {
        {-1000, 175, 1000, 175, 175, 0, 639},
        {1e30, 5, -1e30, 5, 5, 0, 639},
        {-1e30, 100, 320, 100, 100, 0, 320},
        {300, 349, 3e9, 349, 349, 300, 639},
    };
    for (const Case& c : cases) {
        Canvas cv;
        pc::page_line(&cv.page, c.x1, c.y1, c.x2, c.y2, 4);
        EXPECT_EQ(cv.count(4), c.to - c.from + 1) << c.x1;
        for (int x = c.from; x <= c.to; ++x) EXPECT_EQ(cv.page.px[c.row][x], 4);
    }
}

TEST(Line, HugeDiagonalStaysWithinAPixelOfTheGeometry) {
    Canvas cv;
    pc::page_line(&cv.page, -1e30, -1e30, 1e30, 1e30, 2);
    int n = 0;
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x)
            if (cv.page.px[y][x] == 2) {
                ++n;
                EXPECT_LE(std::abs(x - y), 1) << x << "," << y;
            }
    EXPECT_GE(n, 349);
    // Ends far apart across the page's own range, in 2^29.. 2^40.
    Canvas cv2, want;
    pc::page_line(&cv2.page, -1099511627776.0, 175, 1099511627776.0, 175, 3);
    pc::page_line(&want.page, 0, 175, 639, 175, 3);
    EXPECT_TRUE(same(cv2.page, want.page));
}

TEST(Line, NonFiniteOrWhollyOffDrawsNothing) {
    const double nan = std::nan("");
    const double cases[][4] = {
        {nan, 10, 20, 30}, {10, 10, kInf, 30}, {-kInf, 5, kInf, 5}, {10, nan, 10, 20},
        {-50, -50, -10, -1}, {700, 10, 900, 300}, {-1e30, -1e30, -1e29, -1e30}, {0, 400, 639, 351},
    };
    for (const auto& c : cases) {
        Canvas cv;
        pc::page_line(&cv.page, c[0], c[1], c[2], c[3], 5);
        EXPECT_TRUE(cv.blank()) << c[0] << "," << c[1] << " - " << c[2] << "," << c[3];
    }
}

TEST(RectangleAndBar, IncludeBothCorners) {
    Canvas r;
    pc::page_rectangle(&r.page, 495, 5, 632, 155, 12);
    EXPECT_EQ(r.page.px[5][495], 12);
    EXPECT_EQ(r.page.px[155][632], 12);
    EXPECT_EQ(r.page.px[80][495], 12);
    EXPECT_EQ(r.page.px[80][500], 0);
    EXPECT_EQ(r.count(12), 2 * (632 - 495 + 1) + 2 * (155 - 5 - 1));

    Canvas b;
    pc::page_bar(&b.page, 5, 12, 360, 265, 1);
    EXPECT_EQ(b.count(1), (360 - 5 + 1) * (265 - 12 + 1));
    EXPECT_EQ(b.page.px[265][360], 1);
    EXPECT_EQ(b.page.px[266][360], 0);

    Canvas off;  // cut at the page's edges, whatever the corners
    pc::page_bar(&off.page, -100000, -5, 100000, 2, 7);
    EXPECT_EQ(off.count(7), 3 * pc::kPageWidth);
}

namespace {

// Even-odd at pixel centres, counting each edge crossing of a row once with
// the edge owning its upper end; a centre on a crossing is inside.
bool inside(const double* xy, int n, double x, double y) {
    int left = 0;
    bool on = false;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        double xa = xy[2 * i], ya = xy[2 * i + 1], xb = xy[2 * j], yb = xy[2 * j + 1];
        if (ya == yb) continue;
        if (ya > yb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        if (y < ya || y >= yb) continue;
        // Exact for these small integers: compare x*(yb-ya) with the cross product.
        const double lhs = (x - xa) * (yb - ya), rhs = (y - ya) * (xb - xa);
        if (rhs < lhs) ++left;
        if (rhs == lhs) on = true;
    }
    return on || (left % 2 == 1);
}

// A polygon with whole coordinates filled and outlined as inside() and
// reference_line say.
bool fills_by_the_rule(const double* xy, int n = 4, uint8_t fill = 3, uint8_t outline = 5) {
    Canvas got, want;
    pc::page_fillpoly(&got.page, n, xy, fill, outline);
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x)
            if (inside(xy, n, x, y)) want.page.px[y][x] = fill;
    for (int k = 0; k < n; ++k) {
        const int j = (k + 1) % n;
        reference_line(&want.page, static_cast<long long>(xy[2 * k]), static_cast<long long>(xy[2 * k + 1]),
                       static_cast<long long>(xy[2 * j]), static_cast<long long>(xy[2 * j + 1]), outline);
    }
    return same(got.page, want.page);
}

}  // namespace

TEST(FillPoly, FillsByTheEvenOddRuleAndOutlines) {
    // Large quadrilaterals (about half of them concave or crossed) and small
    // ones down to slivers and points, as the shaded viewer's faces are.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> near(-60, 700), centre(-10, 650), offset(-12, 12);
    for (int i = 0; i < 1200; ++i) {
        double xy[8];
        if (i % 2 == 0) {
            for (double& v : xy) v = near(rng);
        } else {
            const int cx = centre(rng), cy = centre(rng) % 360;
            for (int k = 0; k < 4; ++k) {
                xy[2 * k] = cx + offset(rng);
                xy[2 * k + 1] = cy + offset(rng);
            }
        }
        ASSERT_TRUE(fills_by_the_rule(xy)) << "case " << i;
    }
}

namespace {

// The colours a polygon is drawn in: one for fill and outline (the shaded
// viewer's faces), and two.
constexpr uint8_t kColourPairs[][2] = {{6, 6}, {3, 5}};

}  // namespace

TEST(FillPoly, ACornerOnAnEdgeRowOrColumnKeepsTheRowsPastIt) {
    // The polygon goes on past the corner, off the page.
    const int R = pc::kPageWidth - 1, B = pc::kPageHeight - 1;
    const struct {
        int n;
        double xy[8];
    } cases[] = {
        {3, {319, 363, 31, 338, 163, B}},
        {3, {163, B, 31, 338, 319, 363}},
        {3, {319, -14, 31, 11, 163, 0}},
        {3, {-14, 319, 11, 31, 0, 163}},
        {3, {R + 14, 319, R - 11, 31, R, 163}},
        {4, {300, B, 340, B, 360, B + 50, 280, B + 70}},
        {4, {200, 300, 330, B, 200, 420, 70, B}},
    };
    for (const auto& c : cases)
        for (const auto& colour : kColourPairs)
            EXPECT_TRUE(fills_by_the_rule(c.xy, c.n, colour[0], colour[1])) << c.xy[0] << "," << c.xy[1] << " in "
                                                                            << int(colour[0]);
    // The first: its last row on the page runs from its left side's outline
    // to the end of the side that starts at the corner.
    Canvas cv;
    pc::page_fillpoly(&cv.page, 3, cases[0].xy, 9, 9);
    for (int x = 0; x < pc::kPageWidth; ++x) EXPECT_EQ(cv.page.px[B][x], x >= 152 && x <= 168 ? 9 : 0) << x;
}

TEST(FillPoly, OutlineInTheCurrentColourFillInTheFillColour) {
    Canvas cv;
    const double sq[] = {10, 10, 20, 10, 20, 20, 10, 20};
    pc::page_fillpoly(&cv.page, 4, sq, 1, 12);
    EXPECT_EQ(cv.count(12), 40);
    EXPECT_EQ(cv.count(1), 81);
    EXPECT_EQ(cv.page.px[15][15], 1);
    EXPECT_EQ(cv.page.px[10][10], 12);
}

TEST(FillPoly, PartlyWhollyAndFarOffThePage) {
    Canvas part;
    const double a[] = {-100, -100, 100, -100, 100, 100, -100, 100};
    pc::page_fillpoly(&part.page, 4, a, 6, 6);
    EXPECT_EQ(part.count(6), 101 * 101);

    Canvas off;
    const double b[] = {-100, -100, -10, -100, -10, -10, -100, -10};
    pc::page_fillpoly(&off.page, 4, b, 6, 6);
    EXPECT_TRUE(off.blank());

    Canvas all;
    const double c[] = {-1e30, -1e30, 1e30, -1e30, 1e30, 1e30, -1e30, 1e30};
    pc::page_fillpoly(&all.page, 4, c, 6, 6);
    EXPECT_EQ(all.count(6), pc::kPageWidth * pc::kPageHeight);

    Canvas band;
    const double d[] = {-1e12, 100, 1e12, 100, 1e12, 200, -1e12, 200};
    pc::page_fillpoly(&band.page, 4, d, 6, 6);
    EXPECT_EQ(band.count(6), 101 * pc::kPageWidth);
    EXPECT_EQ(band.page.px[99][320], 0);
    EXPECT_EQ(band.page.px[201][320], 0);

    Canvas tri;  // one vertex far out: the page lies wholly inside
    const double e[] = {0, 0, 1099511627776.0, 0, 0, 1099511627776.0, 0, 0};
    pc::page_fillpoly(&tri.page, 4, e, 6, 6);
    EXPECT_EQ(tri.count(6), pc::kPageWidth * pc::kPageHeight);
}

namespace {

// Where the centre of pixel (x, y) lies from a polygon of whole vertices:
// inside by the even-odd rule, exactly (128-bit products), and how far from
// its outline.
__extension__ typedef __int128 wide;

struct Place {
    bool inside;
    long double distance;
};

Place place(int n, const long long* xs, const long long* ys, long long x, long long y) {
    Place p{false, std::numeric_limits<long double>::infinity()};
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        long long xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
        const long double dx = xb - xa, dy = yb - ya, len2 = dx * dx + dy * dy;
        const long double t = len2 == 0 ? 0 : std::clamp(((x - xa) * dx + (y - ya) * dy) / len2, 0.0L, 1.0L);
        p.distance = std::min(p.distance, std::hypot(x - xa - t * dx, y - ya - t * dy));
        if (ya == yb) continue;
        if (ya > yb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        if (y < ya || y >= yb) continue;
        if (wide{xa} * (yb - ya) + wide{y - ya} * (xb - xa) < wide{x} * (yb - ya)) p.inside = !p.inside;
    }
    return p;
}

}  // namespace

TEST(FillPoly, FarOffPolygonsOfManyVerticesAreWithinAPixelOfTheGeometry) {
    // Vertices millions of pixels out and past the range of int32, up to
    // the most that are drawn: their cut to the page makes many more.
    const struct {
        int n;
        long long xy[16];
    } cases[] = {
        {6, {720424, -1558498, -1686688, 1445755, 2698614555, -1216846821, -1208811, -257485, 594371, -527727,
             -1707487882, 2154527169}},
        {6, {14021041, 2, -27464822, 153, -26, 55, -71040329, 157, 64342433, 420, 405, 274}},
        {8, {-11244835, 167, 35474991, -9, -1485778, 6, 694, 286, -6425132, 512, -503219139, -1126671444, 425, 283,
             177606802, 563}},
        {8, {5318182369, 17422084, -66800115, 2715331684, 235156585, 3942646, -772848413, 462, 24676095, 16,
             -21514081, 162045545, 2093362, -6620643, -1255243, 1172}},
        {8, {-3000000000, 10, 300, 20, -3000000000, 60, 310, 100, -3000000000, 150, 320, 200, -3000000000, 250,
             3000000000, 340}},
    };
    for (const auto& c : cases) {
        long long xs[8], ys[8];
        double xy[16];
        for (int i = 0; i < c.n; ++i) {
            xs[i] = c.xy[2 * i];
            ys[i] = c.xy[2 * i + 1];
            xy[2 * i] = static_cast<double>(xs[i]);
            xy[2 * i + 1] = static_cast<double>(ys[i]);
        }
        Canvas cv;
        pc::page_fillpoly(&cv.page, c.n, xy, 3, 5);
        int wrong = 0;
        for (int y = 0; y < pc::kPageHeight; ++y)
            for (int x = 0; x < pc::kPageWidth; ++x) {
                const Place p = place(c.n, xs, ys, x, y);
                const uint8_t got = cv.page.px[y][x];
                // Nearer the outline the cut's rounding and the outline's pixels may differ.
                wrong += p.distance > 1 && got != (p.inside ? 3 : 0);
            }
        EXPECT_EQ(wrong, 0) << c.n << " vertices from " << c.xy[0] << "," << c.xy[1];
    }
}

TEST(FillPoly, NonFiniteVertexDrawsNothing) {
    const double nan = std::nan("");
    const double cases[][8] = {
        {10, 10, 20, 10, nan, 20, 10, 20},
        {10, 10, kInf, 10, 20, 20, 10, 20},
        {-kInf, -kInf, kInf, -kInf, kInf, kInf, -kInf, kInf},
    };
    for (const auto& c : cases) {
        Canvas cv;
        pc::page_fillpoly(&cv.page, 4, c, 6, 6);
        EXPECT_TRUE(cv.blank());
    }
}

namespace {

// An octagon on the page, and what lies past its eight vertices.
constexpr double kOctagon[] = {100, 50, 150, 40, 200, 60, 220, 110, 200, 160, 150, 170, 100, 150, 90, 100};

}  // namespace

TEST(FillPoly, CoordinatesAreTruncatedTowardZero) {
    const struct {
        double given[8], whole[8];
    } cases[] = {
        {{10.9, 10.2, 20.7, 10.999, 20.5, 20.1, 10.3, 20.9}, {10, 10, 20, 10, 20, 20, 10, 20}},
        // Toward zero, not down: -0.7 is 0, not -1.
        {{-0.7, -0.2, 30.5, -0.99, 25, 30.2, -0.1, 20}, {0, 0, 30, 0, 25, 30, 0, 20}},
        {{-0.0, -0.0, 40, -0.0, 40, 40, -0.0, 40}, {0, 0, 40, 0, 40, 40, 0, 40}},
        // Either side of the size up to which integers are drawn directly.
        {{-536870912.5, 100, 300, 100.5, 300.9, 200, -536870912.5, 200},
         {-536870912, 100, 300, 100, 300, 200, -536870912, 200}},
        {{-536870913.7, 100, 300, 100.5, 300.9, 200, 5.5, 536870913.7},
         {-536870913, 100, 300, 100, 300, 200, 5, 536870913}},
    };
    for (const auto& c : cases)
        for (const auto& colour : kColourPairs) {
            Canvas got, want;
            pc::page_fillpoly(&got.page, 4, c.given, colour[0], colour[1]);
            pc::page_fillpoly(&want.page, 4, c.whole, colour[0], colour[1]);
            EXPECT_FALSE(want.blank());
            EXPECT_TRUE(same(got.page, want.page)) << c.given[0] << "," << c.given[1] << " in " << int(colour[0]);
        }
}

TEST(FillPoly, ANonFiniteCoordinateAnywhereDrawsNothing) {
    for (const int n : {3, 4, 8})
        for (int at = 0; at < 2 * n; ++at)
            for (const double bad : {std::nan(""), kInf, -kInf})
                for (const auto& colour : kColourPairs) {
                    double xy[16];
                    std::copy(kOctagon, kOctagon + 16, xy);
                    xy[at] = bad;
                    Canvas cv;
                    pc::page_fillpoly(&cv.page, n, xy, colour[0], colour[1]);
                    EXPECT_TRUE(cv.blank()) << n << " vertices, " << bad << " at " << at;
                }
}

TEST(FillPoly, NoVerticesDrawNothingAndThoseAfterTheEighthAreLeftOut) {
    double xy[24];
    std::copy(kOctagon, kOctagon + 16, xy);
    std::fill(xy + 16, xy + 24, std::nan(""));  // never read
    for (const auto& colour : kColourPairs) {
        Canvas eight;
        pc::page_fillpoly(&eight.page, 8, xy, colour[0], colour[1]);
        EXPECT_GT(eight.count(colour[0]), 100 * 100);
        for (const int n : {9, 12}) {
            Canvas more;
            pc::page_fillpoly(&more.page, n, xy, colour[0], colour[1]);
            EXPECT_TRUE(same(more.page, eight.page)) << n;
        }
        for (const int n : {0, -1, INT_MIN}) {
            Canvas none;
            pc::page_fillpoly(&none.page, n, xy, colour[0], colour[1]);
            EXPECT_TRUE(none.blank()) << n;
        }
    }
}

TEST(Text, SetsOnlyGlyphPixelsAndLeavesWhatLiesUnder) {
    const pc::Font& font = pc::builtin_font();
    Canvas cv;
    pc::page_line(&cv.page, 0, 13, 639, 13, 7);  // through the middle of the text row
    pc::page_text(&cv.page, &font, 100, 10, "Mode   : Eye", 10);
    int ink = 0, line_left = 0;
    for (int x = 100; x < 100 + 12 * 8; ++x) {
        const uint8_t p = cv.page.px[13][x];
        ink += p == 10;
        line_left += p == 7;
        const int cell = (x - 100) / 8, col = (x - 100) % 8;
        const bool glyph_ink = font.glyph[static_cast<unsigned char>("Mode   : Eye"[cell])][3] & (0x80 >> col);
        EXPECT_EQ(p, glyph_ink ? 10 : 7) << x;
    }
    EXPECT_GT(ink, 0);
    EXPECT_GT(line_left, 0);
    EXPECT_EQ(cv.page.px[13][99], 7);
}

TEST(Text, IsCutAtThePageEdges) {
    const pc::Font& font = pc::builtin_font();
    Canvas cv;
    pc::page_text(&cv.page, &font, 636, 346, "WWW", 1);
    pc::page_text(&cv.page, &font, -4, -4, "WWW", 1);
    pc::page_text(&cv.page, &font, -2000000000, 2000000000, "WWW", 1);
    pc::page_text(&cv.page, &font, INT_MAX - 1, INT_MAX - 1, "WWW", 1);  // no overflow either
    pc::page_text(&cv.page, &font, 10, INT_MAX - 1, "WWW", 1);
    pc::page_cell(&cv.page, &font, INT_MAX - 1, INT_MAX - 1, 'W', 1, 2);
    EXPECT_GT(cv.count(1), 0);  // only the corners' partial glyphs, and no crash
    for (int y = 8; y < 340; ++y)
        for (int x = 8; x < 630; ++x) ASSERT_EQ(cv.page.px[y][x], 0);
}

TEST(FillPoly, EdgesFromFarVerticesCrossThePageExactly) {
    // One or two vertices thousands of pixels out: long edges with shallow
    // and steep slopes through the page.
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> near(-40, 680), far(9000, 60000), sign(0, 1);
    for (int i = 0; i < 300; ++i) {
        double xy[8];
        for (double& v : xy) v = near(rng);
        for (int k = 0; k <= i % 2; ++k) {
            const int at = (2 * i + 3 * k) % 8;
            xy[at] = sign(rng) ? far(rng) : -far(rng);
        }
        ASSERT_TRUE(fills_by_the_rule(xy)) << "case " << i;
    }
}

TEST(Truncate, GivesStdTruncBitForBit) {
    const double cases[] = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.75, -2.75, 319.999, -1e-300,
                            0x1p52 - 0.5, -0x1p52 + 0.5, 0x1p52, -0x1p52, 0x1p63, -0x1p63, 1e300,
                            kInf, -kInf, std::nan(""), std::numeric_limits<double>::denorm_min()};
    std::mt19937_64 rng(3);
    std::vector<double> all(std::begin(cases), std::end(cases));
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        if (i % 2) bits = (bits & 0x800FFFFFFFFFFFFFull) | (static_cast<uint64_t>(1023 + i % 60) << 52);  // |v| in 1 .. 2^60
        double v;
        std::memcpy(&v, &bits, 8);
        all.push_back(v);
    }
    for (const double v : all) {
        const double got = pc::truncate(v), want = std::trunc(v);
        // A NaN stays a NaN; whether a signalling one comes back quieted
        // differs between compilers' own std::trunc (GCC keeps its bits).
        if (std::isnan(v)) {
            ASSERT_TRUE(std::isnan(got));
            continue;
        }
        ASSERT_EQ(std::memcmp(&got, &want, 8), 0) << v;
    }
}
