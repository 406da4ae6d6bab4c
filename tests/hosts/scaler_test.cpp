// The page as a 4:3 picture: where it sits for each filter, what each
// filter's pixels hold when sampled back, and the vector path against the
// portable one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "hosts/scaler/scaler.h"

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

TEST(Scaler, IntegerTakesWholeFactorsNearest4To3) {
    struct Case {
        Size out;
        int w, h;
    };
    const Case cases[] = {
        {{640, 480}, 640, 350},     {{960, 720}, 640, 700},     {{1280, 700}, 1280, 700},
        {{1920, 1080}, 1280, 1050}, {{1920, 1200}, 1280, 1050}, {{3840, 2160}, 2560, 2100},
        {{1920, 1400}, 1920, 1400},  // 3 x 4 is the closest shape
        {{639, 349}, 465, 349},      // smaller than the page: nearest's rectangle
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

// Nearest and integer: every output pixel is the source pixel under its
// centre; so at the page's size or larger, sampling back at the source
// pixels' centres gives the page exactly.
TEST(Scaler, NearestAndIntegerShowTheSourcePixelUnderEachCentre) {
    const Fixture f(2);
    for (Filter filter : {Filter::Nearest, Filter::Integer})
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
// whole factors it is always a source colour.
TEST(Scaler, SharpBlendsOnlyAcrossEdgesBetweenSourcePixels) {
    const Fixture f(3);
    for (Size s : kSizes) {
        if (s.w * s.h > 1920 * 1200) continue;
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        const Output out(f, Filter::Sharp, s.w, s.h);
        const pc::Rect r = pc::picture_rect(Filter::Sharp, s.w, s.h);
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

}  // namespace
