// Central and stereo projection, checked on the pixels they draw.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "tests/wirering/graphics_fixture.h"
#include "wirering/model.h"
#include "wirering/projection.h"

namespace {

using wire::col_point;
using wire::objekt;
using wiretest::Drawing;

// Small objects are projected onto the page and the lit pixels compared with positions worked out
// by hand. In these cases a point is first scaled by zoom, then carried from the eye by the factor
// t = (f - eye z) / (z - eye z), and the result is placed around (320, 175) with y pointing up.
// The stereo calls do the same twice, the second time with the eye moved by dx. Single dots check
// the arithmetic; the longer objects check pens, skipped points and extreme values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::unique_ptr<objekt> make(std::initializer_list<col_point> points) {
    auto ob = std::make_unique<objekt>();
    // number is the last index, so one point gives 0. The list should hold at least one point, as
    // an empty one would give -1.
    ob->number = static_cast<int16_t>(points.size() - 1);
    int i = 0;
    for (const col_point& pt : points) ob->point[i++] = pt;
    return ob;
}

col_point at(float x, float y, float z, int16_t c) { return {{x, y, z, 1.0f}, c}; }

// At z = 0 this eye gives t = 200 / 100 = 2, so one unit is two pixels: (10, 0, 0) lands at x =
// 340. The zoom scales the object but not the eye.
const ring::vektor kCentreEye = {0, 0, -100, 1};  // with f = 100 and zoom 1
const ring::vektor kStartEye = {40, 50, -140, 1};  // the viewer's start, f = 100, zoom 0.8

// The last two fields are the expected column and row; the page itself is indexed row first.
struct Dot {
    const char* name;
    ring::vektor eye;
    float f, zoom;
    float x, y, z;
    int px, py;
};

class ProjectDot : public Drawing, public ::testing::WithParamInterface<Dot> {};

// A line from a point to itself: exactly one pixel, where the point lands.
TEST_P(ProjectDot, LandsOnItsPixel) {
    const Dot& c = GetParam();
    // The first point's code 0 just places the pen, and the second draws to the same spot.
    auto ob = make({at(c.x, c.y, c.z, 0), at(c.x, c.y, c.z, 3)});
    draw([&] { wire::project(ob.get(), &c.eye, c.f, c.zoom); });
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(page().px[c.py][c.px], 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectDot,
    ::testing::Values(
        Dot{"origin", kCentreEye, 100, 1, 0, 0, 0, 320, 175},
        Dot{"onPlaneOfOrigin", kCentreEye, 100, 1, 10, 0, 0, 340, 175},
        Dot{"nearer", kCentreEye, 100, 1, 10, 0, 50, 333, 175},
        Dot{"behindTheEye", kCentreEye, 100, 1, 10, 0, -200, 300, 175},
        Dot{"truncatedTowardZero", kCentreEye, 100, 1, -160.25f, 87.75f, 0, 0, 0},
        Dot{"negativeZoomMirrors", kCentreEye, 100, -1, -10, 0, 0, 340, 175},
        Dot{"startOrigin", kStartEye, 100, 0.8f, 0, 0, 0, 291, 210},
        Dot{"startToroidPoint", kStartEye, 100, 0.8f, 30, 0, 10, 334, 206},
        Dot{"startXTip", kStartEye, 100, 0.8f, 100, 0, 0, 428, 210},
        Dot{"startP1", kStartEye, 100, 0.8f, -40, -20, -50, 187, 283},
        Dot{"zeroZoomIsTheOrigin", kStartEye, 100, 0, 30, 0, 10, 291, 210}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Drawing, PenCodesDecideWhichSegmentsAreDrawnAndInWhatColour) {
    // (0,0,0) (10,0,0) (10,10,0) (0,10,0) land at (320,175) (340,175) (340,155) (320,155).
    auto ob = make({at(0, 0, 0, 9), at(10, 0, 0, 0), at(10, 10, 0, 12), at(0, 10, 0, -1),
                    at(0, 0, 0, 9)});
    draw([&] { wire::project(ob.get(), &kCentreEye, 100, 1); });
    // Only codes above 0 draw, each in its own colour; 0 and -1 both just move. The 9 on point 0
    // draws nothing, since no line leads to it.
    pc::page_line(expected(), 340, 175, 340, 155, 12);
    pc::page_line(expected(), 320, 155, 320, 175, 9);
    EXPECT_EQ(diff(), "");
}

TEST_F(Drawing, AnObjectOfOnePointDrawsNothing) {
    auto ob = make({at(0, 0, 0, 10)});
    draw([&] { wire::project(ob.get(), &kCentreEye, 100, 1); });
    EXPECT_EQ(lit(), 0);
}

TEST_F(Drawing, PointAtTheEyesDepthIsSkippedAndTheLineStartsAtTheLastProjected) {
    // With zoom 2, (10, 5, -50) is scaled to z = -100, the eye's z.
    auto ob = make({at(10, 0, 0, 0), at(10, 5, -50, 9), at(0, 10, 0, 9)});
    draw([&] { wire::project(ob.get(), &kCentreEye, 100, 2); });
    // The skipped point takes its code with it: the pen stays at (360, 175) and the next line
    // leaves from there.
    pc::page_line(expected(), 360, 175, 320, 135, 9);
    EXPECT_EQ(diff(), "");
}

TEST_F(Drawing, WhenPointZeroIsSkippedTheFirstLineStartsAtThePlaneOrigin) {
    auto ob = make({at(10, 5, -50, 0), at(10, 10, 0, 9)});
    draw([&] { wire::project(ob.get(), &kCentreEye, 100, 2); });
    // With nothing projected yet, the line has to start from (320, 175) rather than from a
    // position left unset.
    pc::page_line(expected(), 320, 175, 360, 135, 9);
    EXPECT_EQ(diff(), "");
}

TEST_F(Drawing, PointNearTheEyesPlaneIsCutAtThePageEdge) {
    // d = -0.001 sends the second point about 2e6 pixels to the right.
    auto ob = make({at(0, 0, 0, 0), at(10, 0, -99.999f, 9)});
    draw([&] { wire::project(ob.get(), &kCentreEye, 100, 1); });
    // The line is level, so cutting it at the last column, 639, leaves its row unchanged.
    pc::page_line(expected(), 320, 175, 639, 175, 9);
    EXPECT_EQ(diff(), "");
}

TEST_F(Drawing, NonFiniteAndHugePointsDrawOnlyWhatTheGeometryGives) {
    const float inf = std::numeric_limits<float>::infinity();
    // Lines to and from a point that projects to NaN or infinity draw nothing;
    // 3e38 overflows to infinity on the way.
    auto ob = make({at(0, 0, 0, 0), at(kNaN, 0, 0, 9), at(10, 0, 0, 9), at(inf, 0, 0, 9),
                    at(0, 10, 0, 9), at(3e38f, 3e38f, 3e38f, 9), at(0, 0, 0, 9)});
    draw([&] {
        wire::project(ob.get(), &kCentreEye, 100, 1);
        wire::ddd_project(ob.get(), &kCentreEye, 100, 1, 10);
        // An infinite zoom turns every zero coordinate into NaN, and a NaN plane spoils every
        // result, so even the good points draw nothing here.
        wire::project(ob.get(), &kCentreEye, 100, inf);
        wire::project(ob.get(), &kCentreEye, kNaN, 1);
    });
    EXPECT_EQ(lit(), 0);
}

TEST_F(Drawing, PlaneAtTheEyesDepthShrinksTheToroidToAboutAPixel) {
    auto ob = std::make_unique<objekt>();
    wire::define_toroid(ob.get(), 6);
    // With f equal to the eye's z, t is 0 and every point falls on the eye's own x and y: 320 + 40
    // and 175 - 50. The zoomed toroid stays within 8 of z = 0, far from the eye's depth, so no
    // point is skipped.
    draw([&] { wire::project(ob.get(), &kStartEye, kStartEye.z, 0.8f); });
    EXPECT_GT(lit(), 0);
    long far = 0;
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x)
            if (page().px[y][x] != 0 && (std::abs(x - 360) > 1 || std::abs(y - 125) > 1)) ++far;
    EXPECT_EQ(far, 0) << "pixels away from the eye's image (360, 125)";
}

// Both images share a row because the eye moves only in x.
struct StereoDot {
    const char* name;
    float x, y, z;
    float dx;
    int first_x, second_x, py;
};

class StereoDotTest : public Drawing, public ::testing::WithParamInterface<StereoDot> {};

TEST_P(StereoDotTest, BothImagesLandOnTheirPixels) {
    const StereoDot& c = GetParam();
    auto ob = make({at(c.x, c.y, c.z, 0), at(c.x, c.y, c.z, 10)});
    draw([&] { wire::ddd_project(ob.get(), &kStartEye, 100, 0.8f, c.dx); });
    // Exactly two lit pixels also proves that the images did not fall on each other.
    EXPECT_EQ(lit(), 2);
    EXPECT_EQ(page().px[c.py][c.first_x], wire::kFirstEyeColour);
    EXPECT_EQ(page().px[c.py][c.second_x], wire::kSecondEyeColour);
}

// With the plane beyond the object the second eye's image lies to the left.
INSTANTIATE_TEST_SUITE_P(Cases, StereoDotTest,
                         ::testing::Values(StereoDot{"origin", 0, 0, 0, 10, 291, 284, 210},
                                           StereoDot{"toroidPoint", 30, 0, 10, 10, 334, 327, 206},
                                           StereoDot{"xTip", 100, 0, 0, 10, 428, 421, 210},
                                           StereoDot{"negativeDx", 0, 0, 0, -10, 291, 298, 210}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Drawing, StereoWithoutEyeDistanceShowsOnlyTheSecondColour) {
    auto ob = make({at(0, 0, 0, 0), at(10, 0, 0, 7)});
    draw([&] { wire::ddd_project(ob.get(), &kCentreEye, 100, 1, 0); });
    // At dx 0 the images coincide and the second is drawn over the first. The code 7 has no say in
    // the colour.
    pc::page_line(expected(), 320, 175, 340, 175, wire::kSecondEyeColour);
    EXPECT_EQ(diff(), "");
}

TEST_F(Drawing, StereoSkipKeepsBothPensAndPenCodesOnlySayDrawOrMove) {
    // Centre eye, dx 10: a point at z = 0 has its second image 10 pixels to
    // the left of the first. (10, 5, -50) is at the eye's depth with zoom 2.
    auto ob = make({at(0, 0, 0, 0), at(10, 5, -50, 7), at(10, 0, 0, 7), at(10, 10, 0, 0),
                    at(0, 10, 0, 10)});
    draw([&] { wire::ddd_project(ob.get(), &kCentreEye, 100, 2, 10); });
    // The order of these calls matters: the pair overlaps from column 320 to 350, where the second
    // colour must win. Both lines start at the images of point 0, because the skipped point moves
    // neither pen.
    pc::page_line(expected(), 320, 175, 360, 175, wire::kFirstEyeColour);
    pc::page_line(expected(), 310, 175, 350, 175, wire::kSecondEyeColour);
    pc::page_line(expected(), 360, 135, 320, 135, wire::kFirstEyeColour);
    pc::page_line(expected(), 350, 135, 310, 135, wire::kSecondEyeColour);
    EXPECT_EQ(diff(), "");
}

}  // namespace
