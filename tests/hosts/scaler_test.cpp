// The page as a 4:3 picture: where it sits for each filter, what each
// filter's pixels hold when sampled back, the vector path against the
// portable one, and a picture kept up to date by redrawing what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "hosts/scaler/scaler.h"
#include "pc/page_changes.h"

namespace {

using pc::Filter;

constexpr Filter kFilters[] = {Filter::Sharp, Filter::Nearest, Filter::Integer};
const char* name(Filter f) {
    return f == Filter::Sharp ? "sharp" : f == Filter::Nearest ? "nearest" : "integer";
}

struct Size {
    int w, h;
};
// Odd sizes, 1 x 1, bars either way, whole multiples of the page, the sizes
// of the window's figures.
constexpr Size kSizes[] = {{1, 1},     {2, 1},     {1, 3},      {37, 11},    {639, 349},  {640, 350},
                           {640, 480}, {641, 481}, {700, 900},  {960, 720},  {1000, 500}, {1280, 700},
                           {1280, 960}, {1281, 1051}, {1920, 1050}, {1920, 1080}, {1920, 1200}, {3840, 2160}};

// A page of random colour numbers under a palette of 16 different colours.
struct Fixture {
    pc::Page page;
    uint32_t rgb[16];
    uint32_t lut[16];
    explicit Fixture(unsigned seed) {
        std::mt19937 rng(seed);
        for (auto& row : page.px)
            for (uint8_t& p : row) p = static_cast<uint8_t>(rng() & 15);
        for (int i = 0; i < 16; ++i) {
            rgb[i] = (rng() & 0xF0F0F0) | uint32_t(i);  // the low bits keep them apart
            lut[i] = 0xFF000000u | rgb[i];
        }
    }
    uint32_t colour(int x, int y) const { return lut[page.px[y][x]]; }
};

struct Output {
    int w, h;
    std::vector<uint32_t> px;
    Output(const Fixture& f, Filter filter, int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_, 0x12345678u) {
        pc::scale_page(f.page, f.rgb, filter, w, h, px.data(), size_t(w) * 4);
    }
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// The source pixel whose centre an output pixel is nearest, on one axis.
int under_centre(int x, int n, int m) {
    return static_cast<int>(std::floor((x + 0.5) * n / m));
}

TEST(Scaler, PictureIsCentredAt4To3AndFillsTheOutputOneWay) {
    for (Filter filter : {Filter::Sharp, Filter::Nearest})
        for (Size s : kSizes) {
            SCOPED_TRACE(testing::Message() << name(filter) << " " << s.w << "x" << s.h);
            const pc::Rect r = pc::picture_rect(filter, s.w, s.h);
            EXPECT_GE(r.w, 1);
            EXPECT_GE(r.h, 1);
            EXPECT_TRUE(r.w == s.w || r.h == s.h);
            EXPECT_LE(r.w, s.w);
            EXPECT_LE(r.h, s.h);
            EXPECT_EQ(r.x, (s.w - r.w) / 2);
            EXPECT_EQ(r.y, (s.h - r.h) / 2);
            if (r.w > 8 && r.h > 8) {
                EXPECT_NEAR(double(r.w) / r.h, 4.0 / 3.0, 4.0 / r.h);
            }
        }
    EXPECT_TRUE(pc::picture_rect(Filter::Sharp, 0, 480).w == 0);
    EXPECT_TRUE(pc::picture_rect(Filter::Nearest, 640, -1).h == 0);
}

// Integer: 350 k lines for the largest whole k whose 4:3 width fits, the
// width rounded to 4:3; where that width would drop columns of the page
// (k = 1: 467 wide) or nothing fits, sharp's rectangle.
TEST(Scaler, IntegerTakesAWholeVerticalFactorAt4To3) {
    struct Case {
        Size out;
        int w, h;
    };
    const Case cases[] = {
        {{960, 720}, 933, 700},     {{1280, 960}, 933, 700},    {{1920, 1080}, 1400, 1050},
        {{933, 700}, 933, 700},     {{1280, 700}, 933, 700},    {{1920, 1200}, 1400, 1050},
        {{3840, 2160}, 2800, 2100}, {{1867, 1400}, 1867, 1400},
        {{932, 1000}, 932, 699},     // too narrow for 700 lines at 4:3: sharp
        {{1000, 699}, 932, 699},     // too low for 700 lines: sharp
        {{640, 480}, 640, 480},      // 350 lines at 4:3 would drop columns: sharp
        {{639, 349}, 465, 349},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.out.w << "x" << c.out.h);
        const pc::Rect r = pc::picture_rect(Filter::Integer, c.out.w, c.out.h);
        EXPECT_EQ(r.w, c.w);
        EXPECT_EQ(r.h, c.h);
        EXPECT_EQ(r.x, (c.out.w - r.w) / 2);
        EXPECT_EQ(r.y, (c.out.h - r.h) / 2);
    }
}

// Over a sweep of window sizes: never more than 1 % off 4:3 once the picture
// has 100 lines (below that one pixel of rounding is more), within 0.1 % at a
// whole factor, the factor the largest that fits, and sharp's rectangle where
// none of 2 or more does.
TEST(Scaler, IntegerIsNeverOff4To3AtAnySize) {
    int whole = 0, fallback = 0;
    for (int w = 1; w <= 4000; w += 7)
        for (int h = 1; h <= 2500; h += 9) {
            const pc::Rect r = pc::picture_rect(Filter::Integer, w, h);
            ASSERT_TRUE(r.w >= 1 && r.h >= 1 && r.w <= w && r.h <= h) << w << "x" << h;
            ASSERT_EQ(r.x, (w - r.w) / 2);
            ASSERT_EQ(r.y, (h - r.h) / 2);
            const double off = std::fabs(double(r.w) / r.h / (4.0 / 3.0) - 1.0);
            if (r.h >= 100) {
                ASSERT_LE(off, 0.01) << w << "x" << h << ": " << r.w << "x" << r.h;
            }
            if (h >= 700 && w >= 933) {  // 2 x 350 lines fit at 4:3
                ++whole;
                const int k = r.h / 350;
                ASSERT_TRUE(k >= 2 && r.h == 350 * k) << w << "x" << h << ": " << r.w << "x" << r.h;
                ASSERT_EQ(r.w, (1400 * k + 1) / 3) << w << "x" << h;
                ASSERT_LE(off, 0.001) << w << "x" << h;
                const bool next_fits = 350 * (k + 1) <= h && (1400 * (k + 1) + 1) / 3 <= w;
                ASSERT_FALSE(next_fits) << w << "x" << h << ": k " << k;
            } else {
                ++fallback;
                const pc::Rect s = pc::picture_rect(Filter::Sharp, w, h);
                ASSERT_TRUE(r.w == s.w && r.h == s.h) << w << "x" << h;
            }
        }
    EXPECT_GT(whole, 1000);  // both paths were met
    EXPECT_GT(fallback, 1000);
}

TEST(Scaler, BarsAreBlackForEveryFilterAndSize) {
    const Fixture f(1);
    for (Filter filter : kFilters)
        for (Size s : kSizes) {
            if (s.w * s.h > 1920 * 1200) continue;
            SCOPED_TRACE(testing::Message() << name(filter) << " " << s.w << "x" << s.h);
            const Output out(f, filter, s.w, s.h);
            const pc::Rect r = pc::picture_rect(filter, s.w, s.h);
            int wrong = 0;
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                    if (!inside && out.at(x, y) != 0xFF000000u) ++wrong;
                }
            EXPECT_EQ(wrong, 0);
        }
}

// Nearest: every output pixel is the source pixel under its centre; so at the page's size or larger, sampling back at the source
// pixels' centres gives the page exactly.
TEST(Scaler, NearestShowsTheSourcePixelUnderEachCentre) {
    const Fixture f(2);
    for (Filter filter : {Filter::Nearest})
        for (Size s : kSizes) {
            if (s.w * s.h > 1920 * 1200) continue;
            SCOPED_TRACE(testing::Message() << name(filter) << " " << s.w << "x" << s.h);
            const Output out(f, filter, s.w, s.h);
            const pc::Rect r = pc::picture_rect(filter, s.w, s.h);
            int wrong = 0;
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x)
                    if (out.at(r.x + x, r.y + y) !=
                        f.colour(under_centre(x, 640, r.w), under_centre(y, 350, r.h)))
                        ++wrong;
            EXPECT_EQ(wrong, 0);
            if (r.w < 640 || r.h < 350) continue;
            int back = 0;
            for (int j = 0; j < 350; ++j)
                for (int i = 0; i < 640; ++i) {
                    const int x = static_cast<int>((i + 0.5) * r.w / 640), y = static_cast<int>((j + 0.5) * r.h / 350);
                    if (out.at(r.x + x, r.y + y) != f.colour(i, j)) ++back;
                }
            EXPECT_EQ(back, 0);
        }
}

// The source pixels that an output pixel's footprint covers, on one axis:
// [first, last].
void footprint(int x, int n, int m, int* first, int* last) {
    if (m <= n) {  // below the page's size: the pixel under the centre
        *first = *last = under_centre(x, n, m);
        return;
    }
    const double lo = double(x) * n / m, hi = double(x + 1) * n / m;
    *first = static_cast<int>(std::floor(lo));
    *last = std::min(n - 1, static_cast<int>(std::ceil(hi)) - 1);
}

// Sharp: each output pixel is a source colour, or lies between the colours of
// the neighbours its footprint covers (an edge, or a corner of four); at
// whole factors it is always a source colour. Integer is sharp at its own
// picture's size, where the rows are a whole factor: no row mixes two.
TEST(Scaler, SharpBlendsOnlyAcrossEdgesBetweenSourcePixels) {
    const Fixture f(3);
    for (Filter filter : {Filter::Sharp, Filter::Integer})
        for (Size s : kSizes) {
            if (s.w * s.h > 1920 * 1200) continue;
            SCOPED_TRACE(testing::Message() << name(filter) << " " << s.w << "x" << s.h);
            const Output out(f, filter, s.w, s.h);
            const pc::Rect r = pc::picture_rect(filter, s.w, s.h);
            int wrong = 0, blended = 0;
            for (int y = 0; y < r.h; ++y) {
                int y0, y1;
                footprint(y, 350, r.h, &y0, &y1);
                ASSERT_LE(y1 - y0, 1);
                for (int x = 0; x < r.w; ++x) {
                    int x0, x1;
                    footprint(x, 640, r.w, &x0, &x1);
                    ASSERT_LE(x1 - x0, 1);
                    const uint32_t got = out.at(r.x + x, r.y + y);
                    bool ok = true;
                    for (int shift = 0; shift < 32; shift += 8) {
                        int lo = 255, hi = 0;
                        for (int j = y0; j <= y1; ++j)
                            for (int i = x0; i <= x1; ++i) {
                                const int c = (f.colour(i, j) >> shift) & 255;
                                lo = std::min(lo, c);
                                hi = std::max(hi, c);
                            }
                        const int g = (got >> shift) & 255;
                        ok = ok && g >= lo && g <= hi;
                    }
                    const bool single = x0 == x1 && y0 == y1;
                    if (!ok || (single && got != f.colour(x0, y0))) ++wrong;
                    if (got != f.colour(x0, y0) && got != f.colour(x1, y1) && got != f.colour(x0, y1) &&
                        got != f.colour(x1, y0))
                        ++blended;
                }
            }
            EXPECT_EQ(wrong, 0);
            const bool whole = r.w % 640 == 0 && r.h % 350 == 0;
            if (whole) {
                EXPECT_EQ(blended, 0);
            }
        }
}

// The fault of nearest at 960 x 720: columns one or two pixels wide. With
// sharp every source column and row carries the same ink, m / n pixels.
TEST(Scaler, SharpGivesEverySourceColumnAndRowTheSameWidth) {
    for (Size s : {Size{960, 720}, Size{1000, 750}, Size{1920, 1080}, Size{641, 481}}) {
        const pc::Rect r = pc::picture_rect(Filter::Sharp, s.w, s.h);
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        for (int line = 100; line < 140; ++line) {
            // One white column, then one white row, on black.
            for (int vertical = 0; vertical < 2; ++vertical) {
                static pc::Page page;
                pc::page_clear(&page, 0);
                if (vertical)
                    for (auto& row : page.px) row[line] = 15;
                else
                    std::fill_n(page.px[line], 640, 15);
                uint32_t rgb[16] = {};
                rgb[15] = 0xFFFFFF;
                std::vector<uint32_t> px(size_t(s.w) * s.h);
                pc::scale_page(page, rgb, Filter::Sharp, s.w, s.h, px.data(), size_t(s.w) * 4);
                double ink = 0;  // across the middle row or column, in whole pixels
                if (vertical)
                    for (int x = 0; x < r.w; ++x) ink += (px[size_t(r.y + r.h / 2) * s.w + r.x + x] & 255) / 255.0;
                else
                    for (int y = 0; y < r.h; ++y) ink += (px[size_t(r.y + y) * s.w + r.x + r.w / 2] & 255) / 255.0;
                const double want = vertical ? r.w / 640.0 : r.h / 350.0;
                EXPECT_NEAR(ink, want, 0.01) << (vertical ? "column " : "row ") << line;
            }
        }
    }
}

TEST(Scaler, VectorPathGivesThePortableBytesAndStaysInThePicture) {
    const Fixture f(4);
    for (Filter filter : kFilters)
        for (Size s : kSizes) {
            SCOPED_TRACE(testing::Message() << name(filter) << " " << s.w << "x" << s.h);
            const pc::ScalePlan plan = pc::make_scale_plan(filter, s.w, s.h);
            const pc::Rect r = plan.picture;
            // A pitch wider than the picture, and a margin around it that must
            // stay as it was.
            const int stride = r.w + 13, rows = r.h + 2;
            std::vector<uint32_t> fast(size_t(stride) * rows, 0xDEADBEEF), portable = fast;
            pc::scale_picture(plan, f.page, f.rgb, fast.data() + stride + 5, size_t(stride) * 4);
            pc::scale_picture_portable(plan, f.page, f.rgb, portable.data() + stride + 5, size_t(stride) * 4);
            EXPECT_TRUE(fast == portable);
            int outside = 0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < stride; ++x) {
                    const bool inside = y >= 1 && y <= r.h && x >= 5 && x < 5 + r.w;
                    if (!inside && fast[size_t(y) * stride + x] != 0xDEADBEEF) ++outside;
                }
            EXPECT_EQ(outside, 0);
        }
}

// Per channel (c0 (256 - w) + c1 w + 128) / 256: what a mixed pixel holds.
uint32_t mixed(uint32_t c0, uint32_t c1, uint32_t w) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t a = (c0 >> shift) & 255, b = (c1 >> shift) & 255;
        out |= ((a * (256 - w) + b * w + 128) >> 8) << shift;
    }
    return out;
}

// Rows in runs no window size gives yet: one source row repeated 40 times,
// mixed rows back to back and at the top, a source row skipped. Each row must
// be its source rows mixed, on both paths, at widths for each way of picking
// columns (lanes, windows of 16, the page's own, a partial last group).
TEST(Scaler, EachRowOfAHandMadePlanIsItsSourceRowsMixed) {
    const Fixture f(9);
    struct Run {
        int i;
        uint32_t w;
        int times;
    };
    const Run runs[] = {{0, 77, 1},  {1, 0, 40}, {1, 128, 1}, {2, 200, 1}, {3, 0, 2},    {3, 5, 1},
                        {4, 0, 17},  {9, 0, 3},  {10, 255, 1}, {11, 0, 1}, {348, 1, 1}, {349, 0, 2}};
    const Size widths[] = {{960, 720}, {1001, 751}, {640, 480}, {700, 525}, {1920, 1080}};
    for (Filter filter : kFilters)
        for (Size s : widths) {
            SCOPED_TRACE(testing::Message() << name(filter) << " " << s.w << "x" << s.h);
            pc::ScalePlan plan = pc::make_scale_plan(filter, s.w, s.h);
            plan.y_index.clear();
            plan.y_weight.clear();
            for (const Run& run : runs)
                for (int t = 0; t < run.times; ++t) {
                    plan.y_index.push_back(run.i);
                    plan.y_weight.push_back(run.w);
                }
            const pc::Rect r = plan.picture;
            plan.picture.h = static_cast<int>(plan.y_index.size());
            auto source = [&](int x, int i) {
                const int at = plan.x_index[x];
                const uint32_t c0 = f.colour(at, i);
                return plan.x_weight[x] == 0 ? c0 : mixed(c0, f.colour(at + 1, i), plan.x_weight[x]);
            };
            const int stride = r.w + 3, rows = plan.picture.h + 1;
            std::vector<uint32_t> want(size_t(stride) * rows, 0xDEADBEEF);
            for (int y = 0; y < plan.picture.h; ++y)
                for (int x = 0; x < r.w; ++x) {
                    const int i = plan.y_index[y];
                    const uint32_t w = plan.y_weight[y];
                    const uint32_t c0 = source(x, i);
                    want[size_t(y) * stride + x] = w == 0 ? c0 : mixed(c0, source(x, i + 1), w);
                }
            std::vector<uint32_t> fast(want.size(), 0xDEADBEEF), portable = fast;
            pc::scale_picture(plan, f.page, f.rgb, fast.data(), size_t(stride) * 4);
            pc::scale_picture_portable(plan, f.page, f.rgb, portable.data(), size_t(stride) * 4);
            EXPECT_TRUE(fast == want);
            EXPECT_TRUE(portable == want);
        }
}

// The vector mixes against the portable ones where rounding is most at
// stake: channels 255 apart, full-range colours with junk in the top byte,
// and colour numbers with junk above the low 4 bits.
TEST(Scaler, VectorPathMatchesForExtremePalettesAndStrayBits) {
    struct Case {
        const char* what;
        unsigned seed;
        bool extremes, stray_bits;
    };
    const Case cases[] = {{"channels 0 or 255", 5, true, false},
                          {"random 32-bit colours", 6, false, false},
                          {"colour numbers with high bits", 7, false, true}};
    for (const Case& c : cases) {
        std::mt19937 rng(c.seed);
        static pc::Page page;
        for (auto& row : page.px)
            for (uint8_t& p : row) p = static_cast<uint8_t>(c.stray_bits ? rng() : rng() & 15);
        uint32_t rgb[16];
        for (uint32_t i = 0; i < 16; ++i) {
            // Bits 0-2 pick the channels at 255, bit 3 turns them over.
            const uint32_t corner = (i & 1 ? 0xFF : 0) | (i & 2 ? 0xFF00 : 0) | (i & 4 ? 0xFF0000 : 0);
            rgb[i] = c.extremes ? corner ^ (i & 8 ? 0xFFFFFF : 0) : static_cast<uint32_t>(rng());
        }
        for (Filter filter : kFilters)
            for (Size s : kSizes) {
                SCOPED_TRACE(testing::Message() << c.what << " " << name(filter) << " " << s.w << "x" << s.h);
                const pc::ScalePlan plan = pc::make_scale_plan(filter, s.w, s.h);
                const size_t pitch = size_t(plan.picture.w) * 4;
                std::vector<uint32_t> fast(size_t(plan.picture.w) * plan.picture.h, 1), portable(fast.size(), 2);
                pc::scale_picture(plan, page, rgb, fast.data(), pitch);
                pc::scale_picture_portable(plan, page, rgb, portable.data(), pitch);
                EXPECT_TRUE(fast == portable);
            }
    }
}

// A region of the picture is the whole picture's bytes there, by either
// path, and nothing is written outside it; regions reaching past the
// picture are cut to it.
TEST(Scaler, RegionIsThePicturesBytesThereAndNothingElse) {
    const Fixture f(8);
    for (Filter filter : kFilters)
        for (Size s : kSizes) {
            const pc::ScalePlan plan = pc::make_scale_plan(filter, s.w, s.h);
            const pc::Rect p = plan.picture;
            const size_t pitch = size_t(p.w) * 4;
            std::vector<uint32_t> whole(size_t(p.w) * p.h);
            pc::scale_picture(plan, f.page, f.rgb, whole.data(), pitch);
            const pc::Rect regions[] = {{0, 0, p.w, p.h},
                                        {p.w - 1, p.h - 1, 1, 1},
                                        {p.w / 3, p.h / 4, p.w / 3 + 1, p.h / 2 + 1},
                                        {p.w / 2 + 3, 1, 5, p.h},  // starts inside a group of 8
                                        {-7, -9, p.w / 2 + 7, 20},
                                        {p.w - 2, p.h - 3, 50, 50},
                                        {0, 0, 0, 9},
                                        {p.w, 0, 5, 5}};
            for (const pc::Rect& r : regions)
                for (bool fast : {true, false}) {
                    SCOPED_TRACE(testing::Message() << name(filter) << " " << s.w << "x" << s.h << " region " << r.x
                                                    << "," << r.y << " " << r.w << "x" << r.h
                                                    << (fast ? " fast" : " portable"));
                    std::vector<uint32_t> out(whole.size(), 0xDEADBEEF);
                    if (fast)
                        pc::scale_region(plan, f.page, f.rgb, out.data(), pitch, r);
                    else
                        pc::scale_region_portable(plan, f.page, f.rgb, out.data(), pitch, r);
                    int wrong = 0;
                    for (int y = 0; y < p.h; ++y)
                        for (int x = 0; x < p.w; ++x) {
                            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                            const size_t i = size_t(y) * p.w + x;
                            if (out[i] != (inside ? whole[i] : 0xDEADBEEF)) ++wrong;
                        }
                    EXPECT_EQ(wrong, 0);
                }
        }
}

// A picture kept by redrawing only the region of what changed is the whole
// picture of the latest page after every step: small marks anywhere on the
// page (its edges and corners too), lines, a colour change, no change; at
// sizes below, at and above the page's.
TEST(Scaler, RedrawingWhatChangedKeepsThePictureWhole) {
    const Size sizes[] = {{37, 11}, {333, 777}, {640, 350}, {641, 481}, {960, 720}, {1281, 1051}, {3840, 2160}};
    for (Filter filter : kFilters)
        for (Size s : sizes) {
            SCOPED_TRACE(testing::Message() << name(filter) << " " << s.w << "x" << s.h);
            Fixture f(9);
            const pc::ScalePlan plan = pc::make_scale_plan(filter, s.w, s.h);
            const pc::Rect p = plan.picture;
            const size_t pitch = size_t(p.w) * 4;
            std::vector<uint32_t> kept(size_t(p.w) * p.h), want(kept.size());
            pc::PageChanges changes;
            std::mt19937 rng(10);
            for (int step = 0; step < 60; ++step) {
                if (step % 20 == 19) {
                    f.rgb[step % 16] ^= 0x010101;
                } else if (step % 3 == 1) {  // a pixel, often on an edge or a corner
                    const int x = step % 4 == 0 ? 0 : step % 4 == 1 ? 639 : int(rng() % 640);
                    const int y = step % 5 == 0 ? 0 : step % 5 == 1 ? 349 : int(rng() % 350);
                    f.page.px[y][x] ^= 1 + rng() % 15;
                } else if (step % 3 == 2) {  // a short run in a row or a column
                    const int x = int(rng() % 600), y = int(rng() % 320), n = 1 + int(rng() % 30);
                    for (int i = 0; i < n; ++i) f.page.px[step % 2 ? y : y + i][step % 2 ? x + i : x] ^= 8;
                }  // else nothing changes
                const pc::Rect region = pc::picture_region(plan, changes.next(f.page, f.rgb));
                pc::scale_region(plan, f.page, f.rgb, kept.data(), pitch, region);
                pc::scale_picture(plan, f.page, f.rgb, want.data(), pitch);
                ASSERT_TRUE(kept == want) << "after step " << step;
            }
        }
}

// A changed pixel redraws only the picture pixels around it: at most its
// footprint, one pixel more on each side for the mixes.
TEST(Scaler, RegionOfOnePixelIsItsFootprint) {
    for (Filter filter : kFilters)
        for (Size s : kSizes) {
            const pc::ScalePlan plan = pc::make_scale_plan(filter, s.w, s.h);
            const pc::Rect p = plan.picture;
            const int most_w = p.w / 640 + 3, most_h = p.h / 350 + 3;
            for (pc::Rect px : {pc::Rect{0, 0, 1, 1}, pc::Rect{639, 349, 1, 1}, pc::Rect{320, 175, 1, 1}}) {
                SCOPED_TRACE(testing::Message() << name(filter) << " " << s.w << "x" << s.h << " pixel " << px.x
                                                << "," << px.y);
                const pc::Rect r = pc::picture_region(plan, px);
                EXPECT_LE(r.w, most_w);
                EXPECT_LE(r.h, most_h);
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= p.w && r.y + r.h <= p.h);
            }
            EXPECT_EQ(pc::picture_region(plan, {}).w, 0);
            EXPECT_EQ(pc::picture_region(plan, {700, 0, 5, 5}).w, 0);  // off the page
        }
}

// Damage for a compositor that scales: the changed rectangle with the
// filter's reach around it, cut to the output; the union of what changed
// over several frames (a buffer brought up to date) holds each of them.
TEST(Scaler, DamageWidensByTheReachAndStaysInTheOutput) {
    struct Case {
        pc::Rect r;
        int reach;
        pc::Rect want;
    };
    const Case cases[] = {
        {{10, 20, 5, 6}, 2, {8, 18, 9, 10}},
        {{0, 0, 5, 6}, 2, {0, 0, 7, 8}},            // at the top left corner
        {{95, 45, 5, 5}, 4, {91, 41, 9, 9}},        // cut at the output's edge
        {{10, 20, 5, 6}, 0, {10, 20, 5, 6}},
        {{10, 20, 0, 6}, 2, {0, 0, 0, 0}},          // nothing changed: nothing sent
        {{120, 10, 5, 5}, 2, {0, 0, 0, 0}},         // beyond the output
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h << " reach " << c.reach);
        const pc::Rect got = pc::widen_damage(c.r, c.reach, 100, 50);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.w, c.want.w);
        EXPECT_EQ(got.h, c.want.h);
    }
    struct Union {
        pc::Rect a, b, want;
    };
    const Union unions[] = {
        {{10, 20, 5, 6}, {30, 5, 2, 2}, {10, 5, 22, 21}},
        {{10, 20, 5, 6}, {}, {10, 20, 5, 6}},
        {{}, {30, 5, 2, 2}, {30, 5, 2, 2}},
        {{10, 20, 5, 6}, {12, 22, 1, 1}, {10, 20, 5, 6}},
    };
    for (const Union& u : unions) {
        const pc::Rect got = pc::rect_union(u.a, u.b);
        EXPECT_EQ(got.x, u.want.x);
        EXPECT_EQ(got.y, u.want.y);
        EXPECT_EQ(got.w, u.want.w);
        EXPECT_EQ(got.h, u.want.h);
    }
}

}  // namespace
