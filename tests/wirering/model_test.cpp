// The wire objects: reset, copy, the axis and both toroids.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "wirering/model.h"

namespace {

using wire::col_point;
using wire::objekt;

// Builds wire objects in memory and reads their points back; nothing is drawn. The tests of whole
// objects poison the object first, so a field that a builder leaves unwritten shows up as NaN or
// -123 instead of passing by luck. An object's number is the index of its last point, not a count,
// and the expected sizes rest on that.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The table values are rounded to four decimals, hence the 1e-4 tolerance, while the fourth
// coordinate must be exactly 1. NaN fails EXPECT_NEAR, which is how a point still poisoned is
// caught.
void expect_point(const col_point& pt, float x, float y, float z, int code, unsigned index) {
    SCOPED_TRACE(::testing::Message() << "point " << index);
    EXPECT_NEAR(pt.p.x, x, 1e-4);
    EXPECT_NEAR(pt.p.y, y, 1e-4);
    EXPECT_NEAR(pt.p.z, z, 1e-4);
    EXPECT_EQ(pt.p.w, 1.0f);
    EXPECT_EQ(pt.c, code);
}

// Every coordinate and code garbage, as an object on the stack may be.
void poison(objekt* ob) {
    ob->number = -7;
    for (col_point& pt : ob->point) pt = {{kNaN, kNaN, kNaN, kNaN}, -123};
}

TEST(ClearObj, ResetsExactlyPointsZeroToNumber) {
    static objekt ob;
    poison(&ob);
    // This has to follow poison, which sets number to -7. With 0 as the last index, clear_obj may
    // touch point 0 and no other.
    ob.number = 0;
    wire::clear_obj(&ob, 7);
    expect_point(ob.point[0], 0, 0, 0, 7, 0);
    // NaN is not equal to itself, so isnan is needed to show that point 1 kept its junk.
    EXPECT_TRUE(std::isnan(ob.point[1].p.x));
    EXPECT_EQ(ob.point[1].c, -123);

    ob.number = 499;
    wire::clear_obj(&ob, -2);
    for (unsigned i = 0; i < 500; ++i) expect_point(ob.point[i], 0, 0, 0, -2, i);
}

TEST(CopyPoint, CopiesAllFourCoordinatesAndThePenCode) {
    col_point dst = {{1, 2, 3, 4}, 5};
    // Every field differs from the old one, and the fourth coordinate is 0, so a copy that filled
    // in 1 would fail.
    const col_point src = {{-1.5f, 2.25f, 1e30f, 0.0f}, -9};
    wire::copy_point(&dst, &src);
    EXPECT_EQ(dst.p.x, -1.5f);
    EXPECT_EQ(dst.p.y, 2.25f);
    EXPECT_EQ(dst.p.z, 1e30f);
    EXPECT_EQ(dst.p.w, 0.0f);
    EXPECT_EQ(dst.c, -9);
}

TEST(CreateAxis, JoinsTheTwoPointsWithTheAxisPen) {
    static objekt achse;
    poison(&achse);
    const col_point p1 = {{-40, -20, -50, 1}, 99};
    const col_point p2 = {{130, 130, 0, 1}, -1};
    // The codes 99 and -1 are not passed on; both ends must come out with code 5.
    wire::create_axis(p1.p, p2.p, &achse);
    EXPECT_EQ(achse.number, 1);
    expect_point(achse.point[0], -40, -20, -50, 5, 0);
    expect_point(achse.point[1], 130, 130, 0, 5, 1);
}

struct ToroidPoint {
    unsigned index;
    float x, y, z;
    int code;
};

TEST(DefineToroid, SixSectionsGivesTheKnownPoints) {
    static objekt ob;
    poison(&ob);
    wire::define_toroid(&ob, 6);
    EXPECT_EQ(ob.number, 124);
    // Points come in threes: the grid point, its neighbour one section further round the large
    // circle, and the move back. Seven such triples (0 to 360 degrees round the tube) make 21
    // points, so point 21 starts the second ring, at 60 degrees. The final move back is left out:
    // 6 * 21 - 2 = 124.
    const ToroidPoint cases[] = {
        {0, 30, 0, 10, 0},        {1, 15, 25.9808f, 10, 10},   {2, 30, 0, 10, 0},
        {3, 38.6603f, 0, 5, 10},  {4, 19.3301f, 33.4808f, 5, 10}, {9, 30, 0, -10, 10},
        {12, 21.3397f, 0, -5, 10}, {18, 30, 0, 10, 10},        {21, 15, 25.9808f, 10, 0},
        {124, 30, 0, 10, 10},
    };
    for (const ToroidPoint& c : cases) expect_point(ob.point[c.index], c.x, c.y, c.z, c.code, c.index);
}

TEST(DefineToroid, TwelveSectionsGivesTheKnownPoints) {
    static objekt ob;
    poison(&ob);
    wire::define_toroid(&ob, 12);
    EXPECT_EQ(ob.number, 466);
    const ToroidPoint cases[] = {
        {0, 30, 0, 10, 0},
        {1, 25.9808f, 15, 10, 10},
        {3, 35, 0, 8.6603f, 10},
        {36, 30, 0, 10, 10},
    };
    for (const ToroidPoint& c : cases) expect_point(ob.point[c.index], c.x, c.y, c.z, c.code, c.index);
}

class ToroidShape : public ::testing::TestWithParam<unsigned> {};

// Every point lies on the tube of radius 10 around the circle of radius 30 in
// z = 0, and the pen moves (code 0) exactly at each move-back and at the
// start of each tube ring; everything else is drawn in the toroid's colour.
TEST_P(ToroidShape, PointsLieOnTheTubeAndPenCodesFollowThePattern) {
    const unsigned sections = GetParam();
    static objekt ob;
    poison(&ob);
    wire::define_toroid(&ob, sections);
    const unsigned ring = 3 * (sections + 1);  // points per ring angle
    // This must stop the test on a mismatch, because number bounds the loop below and a leftover
    // -7 would become a huge unsigned value.
    ASSERT_EQ(ob.number, static_cast<int>(sections * ring - 2));
    unsigned drawn = 0;
    for (unsigned i = 0; i <= static_cast<unsigned>(ob.number); ++i) {
        SCOPED_TRACE(::testing::Message() << "point " << i);
        const ring::vektor& p = ob.point[i].p;
        const double centre = std::hypot(p.x, p.y) - 30.0;
        EXPECT_NEAR(centre * centre + double(p.z) * p.z, 100.0, 1e-3);
        EXPECT_EQ(p.w, 1.0f);
        const bool move = i % 3 == 2 || i % ring == 0;
        EXPECT_EQ(ob.point[i].c, move ? 0 : 10);
        if (!move && i > 0) ++drawn;
    }
    // Each ring has sections + 1 triples with two drawn points each, less the move that opens it:
    // 2 * 7 - 1 = 13 for six sections, times 6 rings is 78.
    EXPECT_EQ(drawn, sections * (2 * sections + 1));  // 78 lines, or 300
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, ToroidShape, ::testing::Values(6u, 12u));

}  // namespace
