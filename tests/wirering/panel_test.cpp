// The info panel, compared pixel for pixel with the texts it should show.
#include <initializer_list>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "pc/font.h"
#include "tests/wirering/graphics_fixture.h"
#include "wirering/panel.h"

namespace {

using wiretest::Drawing;

// Each test changes a few fields of a start-up view, lets info_panel draw it on the headless host,
// and builds the wanted picture on the reference page from a frame and a list of these texts. The
// two pages must then match in every pixel, so a stray or missing row fails as surely as a wrong
// digit. A test has to alter the view before it calls expect, since the drawing happens inside
// that call.
struct Text {
    int x, y;
    std::string text;
};

class Panel : public Drawing {
  protected:
    // The view below keeps the addresses of these three vectors, so a test can assign to p1 and
    // the panel shows the new values without the view being touched.
    ring::vektor augen = {40, 50, -140, 1};
    ring::vektor p1 = {-40, -20, -50, 1};
    ring::vektor p2 = {130, 130, 0, 1};
    // Row 0 belongs to mode 3 (the eye), rows 1 and 2 to modes 1 and 2 (the points), as the tests
    // below show.
    const char* const labels[3][3] = {{"Eye X  : ", "Eye Y  : ", "Eye Z  : "},
                                      {"P1 X   : ", "P1 Y   : ", "P1 Z   : "},
                                      {"P2 X   : ", "P2 Y   : ", "P2 Z   : "}};
    // Designated initializers have to follow the order in which panel_view declares its fields, so
    // a new field goes in at its place there.
    wire::panel_view view = {.mode = 3,
                             .augen = &augen,
                             .p1 = &p1,
                             .p2 = &p2,
                             .f = 100,
                             .eyedist = 10,
                             .zoom = 0.8f,
                             .angle = 5,
                             .step = 10,
                             .dddmode = 0,
                             .crosson = 1,
                             .labels = labels};


    // Draws the panel and compares it with the frame and these texts, all
    // of them light green, on a black page.
    void expect(std::initializer_list<Text> texts) {
        draw([&] {
            wire::panel_scratch scratch;
            wire::info_panel(&view, &scratch);
        });
        // The frame and texts go straight onto the reference page, without the graphics calls that
        // the panel itself uses, so the two pictures are reached by separate routes.
        pc::page_rectangle(expected(), 495, 5, 632, 155, 12);
        for (const Text& t : texts)
            pc::page_text(expected(), &pc::builtin_font(), t.x, t.y, t.text.c_str(), 10);
        // An empty string means no pixel differs; otherwise the failure shows the count and the
        // first place.
        EXPECT_EQ(diff(), "");
    }
};

// Label at 500, sign cell at 570 (over the label's closing blank), digits at 578.
#define ROW(y, label, sign, digits) Text{500, y, label}, Text{570, y, sign}, Text{578, y, digits}

// ROW expands to three list entries, not one, so it works only inside a braced list like this.
// With dddmode 0 nothing is expected at y = 70, and the rows below keep their places instead of
// moving up.
TEST_F(Panel, AtStartUp) {
    expect({Text{500, 10, "Mode   : Eye"}, ROW(20, "Eye X  : ", " ", "40"),
            ROW(30, "Eye Y  : ", " ", "50"), ROW(40, "Eye Z  : ", "-", "140"),
            ROW(60, "Plane  : ", " ", "100"), ROW(80, "Zoom % : ", " ", "80"),
            Text{500, 100, "3D off!"}, Text{500, 110, "Cross on!"},
            ROW(130, "Angle  : ", " ", "5"), ROW(140, "Step   : ", " ", "10")});
}

// A sign of " " stands for zero as well as for positive values, so P2's z of 0 must not bring a
// minus or a plus.
TEST_F(Panel, PointTwoWithZeroZShowsNoSign) {
    view.mode = 2;
    expect({Text{500, 10, "Mode   : Point 2"}, ROW(20, "P2 X   : ", " ", "130"),
            ROW(30, "P2 Y   : ", " ", "130"), ROW(40, "P2 Z   : ", " ", "0"),
            ROW(60, "Plane  : ", " ", "100"), ROW(80, "Zoom % : ", " ", "80"),
            Text{500, 100, "3D off!"}, Text{500, 110, "Cross on!"},
            ROW(130, "Angle  : ", " ", "5"), ROW(140, "Step   : ", " ", "10")});
}

// The sign comes from the value, the digits from its truncated magnitude;
// -0.0 is not below zero.
TEST_F(Panel, SignAndDigitsOfSmallAndOddValues) {
    view.mode = 1;
    // Three cases in one vector: -0.5 keeps its minus though its digits are 0, -0.0 has none, and
    // NaN, which is not below zero either, gets a blank sign and the text nan.
    p1 = {-0.5f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 1};
    // Truncation, not rounding: -99.9 shows as 99 after the minus, and the step of 0.99 below
    // shows as 0.
    view.f = -99.9f;
    view.angle = -0.0f;
    view.step = 0.99f;
    expect({Text{500, 10, "Mode   : Point 1"}, ROW(20, "P1 X   : ", "-", "0"),
            ROW(30, "P1 Y   : ", " ", "0"), ROW(40, "P1 Z   : ", " ", "nan"),
            ROW(60, "Plane  : ", "-", "99"), ROW(80, "Zoom % : ", " ", "80"),
            Text{500, 100, "3D off!"}, Text{500, 110, "Cross on!"},
            ROW(130, "Angle  : ", " ", "0"), ROW(140, "Step   : ", " ", "0")});
}

TEST_F(Panel, StereoAddsTheEyeDistanceRowAndTheSwitchesShowTheirState) {
    view.dddmode = 1;
    view.crosson = 0;
    // A negative distance shows that this row splits sign and digits like the others, giving "-"
    // and "3". It fills the gap at y = 70 between Plane and Zoom, so no other row moves.
    view.eyedist = -3;
    expect({Text{500, 10, "Mode   : Eye"}, ROW(20, "Eye X  : ", " ", "40"),
            ROW(30, "Eye Y  : ", " ", "50"), ROW(40, "Eye Z  : ", "-", "140"),
            ROW(60, "Plane  : ", " ", "100"), ROW(70, "Eyedist: ", "-", "3"),
            ROW(80, "Zoom % : ", " ", "80"), Text{500, 100, "3D on!"},
            Text{500, 110, "Cross off!"}, ROW(130, "Angle  : ", " ", "5"),
            ROW(140, "Step   : ", " ", "10")});
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct ZoomCase {
    const char* name;
    float zoom;
    const char* sign;
    const char* digits;
};

// Panel already brings in the test base class, so the parameter comes from WithParamInterface;
// TestWithParam would add a second base.
class PanelZoom : public Panel, public ::testing::WithParamInterface<ZoomCase> {};

// Zoom shows in percent, the product rounded to float before truncation;
// its sign is the zoom's own even where the percentage truncates to 0.
TEST_P(PanelZoom, ShowsThePercentage) {
    const ZoomCase& c = GetParam();
    view.zoom = c.zoom;
    expect({Text{500, 10, "Mode   : Eye"}, ROW(20, "Eye X  : ", " ", "40"),
            ROW(30, "Eye Y  : ", " ", "50"), ROW(40, "Eye Z  : ", "-", "140"),
            ROW(60, "Plane  : ", " ", "100"), ROW(80, "Zoom % : ", c.sign, c.digits),
            Text{500, 100, "3D off!"}, Text{500, 110, "Cross on!"},
            ROW(130, "Angle  : ", " ", "5"), ROW(140, "Step   : ", " ", "10")});
}

// The step down is where rounding counts: 0.8f - 0.1f is about 0.69999999, and times 100 that is
// just under 70. Rounded to float it becomes exactly 70, whereas truncating the unrounded product
// would show 69.
INSTANTIATE_TEST_SUITE_P(Cases, PanelZoom,
                         ::testing::Values(ZoomCase{"tiny", 0.005f, " ", "0"},
                                           ZoomCase{"oneAndAHalf", 1.5f, " ", "150"},
                                           ZoomCase{"afterOneStepDown", 0.8f - 0.1f, " ", "70"},
                                           ZoomCase{"tinyNegative", -0.005f, "-", "0"},
                                           ZoomCase{"negative", -0.2f, "-", "20"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
