// The whole viewer in-process: key scripts in, frames out.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/geometry.h"
#include "hosts/headless/headless.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/keys.h"
#include "tests/common/glyph_text.h"
#include "wirering/model.h"
#include "wirering/panel.h"
#include "wirering/projection.h"
#include "wirering/viewer.h"

namespace {

using wire::col_point;
using wire::objekt;
using ringtest::text_at;

// The second number is the section count: the start-up test expects the toroid's number to be 124
// for 6 sections and 466 otherwise. The first is the driver number that the start leaves in the
// state's gdriver.
constexpr wire::Settings kWirering = {9, 6};
constexpr wire::Settings kWireringB = {3, 12};

// The viewer's own start-up state, from a headless run of its own.
std::unique_ptr<wire::State> started(wire::Settings settings) {
    // The state lives on the heap and outlives the host, which exists just for this one run.
    // BGIPATH must already lead to the driver file, so call this after the fixture's SetUp;
    // otherwise the errorcode checked below would not be grOk.
    auto s = std::make_unique<wire::State>();
    pc::HeadlessHost host;
    pc::run_program(&host, [&] {
        wire::start(s.get(), settings);
        return 0;
    });
    return s;
}

// The viewer's state as a test follows it, from the viewer's start, and the
// frame that state draws, built from the stages on their own (unit-tested
// elsewhere).
struct Scene {
    // Must stay the first member. Members are initialised in declaration order, and the pointer
    // and references below bind to fields of *s, so s has to hold the state before they are set
    // up.
    std::unique_ptr<wire::State> s;
    // Buffer 0 holds the toroid as the start left it. turn() rotates it in place, so a Scene has a
    // single pose that grows with each turn and that render() draws as it finds it.
    objekt* toroid = &s->obj[0];
    ring::matrix& rotmat = s->rotmat;
    ring::vektor& p1 = s->p1.p;
    ring::vektor& p2 = s->p2.p;
    ring::vektor& augen = s->augen.p;
    // References into the state, so that a follow function can write s.angle = 25 or s.zoom +=
    // 0.1f and the next new_axis() or render() uses the value directly.
    float &angle = s->angle, &step = s->step, &f = s->f, &zoom = s->zoom, &eyedist = s->eyedist;
    unsigned &mode = s->mode, &dddmode = s->dddmode, &crosson = s->crosson, &info = s->info;

    explicit Scene(wire::Settings settings = kWirering) : s(started(settings)) {}
    // The matrix is not derived again by itself: after a change to angle, p1 or p2 call this
    // before the next turn(), or the toroid keeps turning about the old axis. Moving the eye needs
    // no call, as the matrix depends on the angle and the two points.
    void new_axis() { ring::init_rot_matrix(angle, &p1, &p2, &rotmat); }
    void turn(int times = 1) {
        // Turns one step at a time instead of once by a larger angle, so that float rounding
        // builds up step by step. The result is compared pixel by pixel with frames the viewer
        // reached through the same number of turns.
        for (int t = 0; t < times; ++t) {
            // number is the index of the last point, not a count, hence <=. With 124 the loop
            // covers points 0 to 124, which is 125 points.
            for (int i = 0; i <= toroid->number; ++i) {
                // The copy keeps the input apart from the output: the result goes back into the
                // same point, and writing x there first would spoil the y and z sums if the source
                // were that point too.
                const ring::vektor from = toroid->point[i].p;
                ring::vekXmat(&from, &rotmat, &toroid->point[i].p);
            }
        }
    }

    // Draws the state on a graphics host of its own and returns a copy of the page. Nothing in the
    // state is advanced, so a test can render, turn and render again.
    std::unique_ptr<pc::Page> render() const {
        // The axis is built from p1 and p2 here instead of taken from s->achse, so a test that
        // moves an end point does not have to update a second copy. As number is the last index, 1
        // means two points.
        objekt achse = {};
        achse.number = 1;
        achse.point[0] = {p1, 5};
        achse.point[1] = {p2, 5};
        // Drawing order, where later lines cover earlier ones: both crosses, the axis, then the
        // toroid on top. The loop below depends on the toroid being at index 3.
        const objekt* order[4] = {&s->kreuzm, &s->kreuzp, &achse, toroid};
        const char* const labels[3][3] = {{s->str_eyex, s->str_eyey, s->str_eyez},
                                          {s->str_p1x, s->str_p1y, s->str_p1z},
                                          {s->str_p2x, s->str_p2y, s->str_p2z}};
        auto page = std::make_unique<pc::Page>();
        pc::HeadlessHost host;
        pc::run_program(&host, [&] {
            int gdriver = pc::VGA;
            int gmode = pc::VGAMED;
            pc::initgraph(&gdriver, &gmode, RING_BIN_DIR);
            pc::cleardevice();
            // With the cross switched off the loop starts at 3, which leaves out the axis as well
            // as the two crosses and draws the toroid alone.
            for (int k = crosson != 0 ? 0 : 3; k < 4; ++k) {
                if (dddmode == 0)
                    wire::project(order[k], &augen, f, zoom);
                else
                    wire::ddd_project(order[k], &augen, f, zoom, eyedist);
            }
            // The panel comes after the drawing so that it lies over lines that reach into its
            // area.
            if (info != 0) {
                const wire::panel_view v = {mode, &augen, &p1,    &p2,     f,       eyedist,
                                            zoom, angle,  step,   dddmode, crosson, labels};
                wire::panel_scratch scratch;
                wire::info_panel(&v, &scratch);
            }
            *page = pc::graph_page(0);
            return 0;
        });
        return page;
    }
};

// Returns an empty string when the pictures match, otherwise the number of differing pixels and
// the first one in row order. Comparing the result with "" makes a failed expectation print that
// detail. Colour numbers are compared, not the palette behind them.
std::string diff(const pc::Frame& frame, const pc::Page& page) {
    long count = 0;
    std::string first;
    for (int y = 0; y < pc::kPageHeight; ++y) {
        for (int x = 0; x < pc::kPageWidth; ++x) {
            if (frame.at(x, y) == page.px[y][x]) continue;
            if (count++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                        std::to_string(frame.at(x, y)) + " instead of " +
                        std::to_string(page.px[y][x]);
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
}

// The help box: its blue inside and its light red frame.
bool shows_help(const pc::Frame& f) {
    // Tests two opposite corners of the frame and the pixel diagonally inside each: (5, 12) with
    // (6, 13), and (360, 265) with (359, 264). Needing both colours in both places keeps a stray
    // line of the drawing from passing as the box.
    return f.at(5, 12) == 12 && f.at(360, 265) == 12 && f.at(6, 13) == 1 && f.at(359, 264) == 1;
}

// Whether any pixel left of the panel has colour c.
bool drawing_has(const pc::Frame& f, uint8_t c) {
    // Stops at column 494 because the panel's frame begins at 495. The panel writes in colour 10,
    // the toroid's colour too, so including it would make a search for the toroid succeed without
    // one.
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < 495; ++x)
            if (f.at(x, y) == c) return true;
    return false;
}

// A number row of the panel: label, then the sign cell and the digits with
// nothing after them.
bool panel_row(const pc::Frame& f, int y, const char* label, const char* sign, const char* digits) {
    // A character cell is 8 pixels wide, so the digits start at 578, one cell after the sign at
    // 570. For "40" the blank is expected at 578 + 16 = 594; without that check "40" would also
    // accept a row that reads 400.
    const int len = static_cast<int>(std::string(digits).size());
    return text_at(f, 500, y, label, 10) && text_at(f, 570, y, sign, 10, true) &&
           text_at(f, 578, y, digits, 10, true) && text_at(f, 578 + 8 * len, y, " ", 10, true);
}

// A test queues keys on host, calls run(), then reads the collected frames through drawn(), last()
// or help_frames(). shots holds the frames in the order they were shown, blank start-up pages
// included.
class Viewer : public ::testing::Test {
  protected:
    // Overwrites a BGIPATH from the caller's environment, so that the tests use the build's own
    // driver file. The error tests replace this SetUp and choose the search places themselves.
    void SetUp() override { setenv("BGIPATH", RING_BIN_DIR, 1); }

    // Returns the viewer's exit status, or kScriptEnded when the keys run out before the viewer
    // quits. Tests that do not press 'q' therefore end with kScriptEnded, which is no failure.
    int run(wire::Settings settings = kWirering) {
        host.keep_frames(0);
        // Registered on each run and not once in SetUp, because some tests assign a fresh host
        // between runs and the callback would be gone with the old one.
        host.on_frame(&Viewer::record, this);
        return pc::run_program(&host, [&settings] { return wire::viewer_main(settings); });
    }

    // The k-th frame from the first one with anything on it (the start-up
    // shows blank pages first): drawn(0) is the first frame of the loop.
    const pc::Frame& drawn(size_t k) const {
        // Skips leading blank frames only. A blank page shown later still counts, so a prompt
        // opened after the first frame, when the hidden page is still empty, takes up index 1.
        size_t first = 0;
        while (first < shots.size() && blank(*shots[first].frame)) ++first;
        if (first + k >= shots.size()) {
            // Too few frames is reported as a test failure, and the last frame is returned so that
            // the caller still has something to refer to and its remaining checks can run.
            ADD_FAILURE() << "only " << shots.size() - first << " frames drawn";
            return *shots.back().frame;
        }
        return *shots[first + k].frame;
    }
    // The index behind drawn(0), for tests that need neighbouring shots or the page on view as
    // well as the picture.
    size_t first_drawn() const {
        size_t first = 0;
        while (first < shots.size() && blank(*shots[first].frame)) ++first;
        return first;
    }
    const pc::Frame& last() const { return *shots.back().frame; }
    // Counts frames, not openings: a box left on view for two frames adds 2. Scripts that rely on
    // an exact number keep each opening to one frame.
    int help_frames() const {
        int n = 0;
        for (const Shot& s : shots) n += shows_help(*s.frame);
        return n;
    }

    // One frame as it was shown. The picture is held by pointer, so growing the vector moves
    // pointers and not whole frames.
    struct Shot {
        std::unique_ptr<pc::Frame> frame;
        int visual;  // the page on view
    };
    pc::HeadlessHost host;
    std::vector<Shot> shots;

  private:
    static bool blank(const pc::Frame& f) {
        // Looks at colour numbers only: a page filled with colour 0 is blank whatever the palette
        // says.
        for (uint8_t c : f.px)
            if (c != 0) return false;
        return true;
    }
    static void record(const pc::Frame& f, void* self) {
        // self is the fixture that run() passed along with this function. The frame is copied
        // because the test reads it after the run, and the visual page is asked for now because it
        // changes as the viewer goes on.
        static_cast<Viewer*>(self)->shots.push_back(
            {std::make_unique<pc::Frame>(f), pc::graph_visual_page()});
    }
};

// The scenes below start from the viewer's own start-up: here that start-up
// is held to the values a user meets first.
TEST_F(Viewer, StartGivesEveryValueItsInitialValue) {
    for (const wire::Settings settings : {kWirering, kWireringB}) {
        SCOPED_TRACE(settings.sections);
        const auto s = started(settings);
        EXPECT_EQ(s->objnum, 0u);
        EXPECT_EQ(s->mode, 3u);
        EXPECT_EQ(s->dddmode, 0u);
        EXPECT_EQ(s->crosson, 1u);
        EXPECT_EQ(s->info, 1u);
        EXPECT_EQ(s->angle, 5.0f);
        EXPECT_EQ(s->step, 10.0f);
        EXPECT_EQ(s->f, 100.0f);
        EXPECT_EQ(s->zoom, 0.8f);
        EXPECT_EQ(s->eyedist, 10.0f);
        EXPECT_EQ(s->gdriver, settings.gdriver);
        EXPECT_EQ(s->gmode, 1);
        EXPECT_EQ(s->errorcode, pc::grOk);
        const ring::vektor eye = s->augen.p;
        EXPECT_EQ((std::vector<float>{eye.x, eye.y, eye.z}), (std::vector<float>{40, 50, -140}));
        const ring::vektor p1 = s->p1.p, p2 = s->p2.p;
        EXPECT_EQ((std::vector<float>{p1.x, p1.y, p1.z, p1.w}), (std::vector<float>{-40, -20, -50, 1}));
        EXPECT_EQ((std::vector<float>{p2.x, p2.y, p2.z, p2.w}), (std::vector<float>{130, 130, 0, 1}));
        // The axis joins P1 and P2; the crosses' tips are 100 out on each axis.
        ASSERT_EQ(s->achse.number, 1);
        EXPECT_EQ(s->achse.point[0].p.x, -40.0f);
        EXPECT_EQ(s->achse.point[1].p.y, 130.0f);
        EXPECT_EQ(s->achse.point[1].c, wire::kPenAxis);
        EXPECT_EQ(s->kreuzp.number, 5);
        EXPECT_EQ(s->kreuzm.number, 6);
        for (int i = 0; i <= 6; ++i) {
            // Points 0, 2 and 4 are tips and the odd ones return to the origin, so each cross is
            // one continuous line: x tip, origin, y tip, origin, z tip, origin.
            const float tip = i == 0 || i == 2 || i == 4 ? 100.0f : 0.0f;
            // The pointer to x is used as an array for x, y and z, which relies on the three
            // floats lying next to each other in that order in ring::vektor.
            const float* plus = &s->kreuzp.point[i].p.x;
            const float* minus = &s->kreuzm.point[i].p.x;
            for (int k = 0; k < 3; ++k) {
                // The plus cross ends at index 5 while the minus cross has a seventh point, so the
                // last pass of the loop checks the minus cross alone.
                if (i <= 5) {
                    EXPECT_EQ(plus[k], k == i / 2 ? tip : 0.0f) << i << " " << k;
                }
                // i / 2 picks the axis. For i = 2 that is 1, so y must be -100 and x and z 0; for
                // i = 3 it is still y but tip is 0, and -0 compares equal to 0. Point 6 must be
                // the origin.
                EXPECT_EQ(minus[k], k == i / 2 && i < 6 ? -tip : 0.0f) << i << " " << k;
            }
            if (i <= 5) {
                EXPECT_EQ(s->kreuzp.point[i].c, wire::kPenCrossPlus);
            }
            EXPECT_EQ(s->kreuzm.point[i].c, wire::kPenCrossMinus);
        }
        EXPECT_EQ(s->obj[0].number, settings.sections == 6 ? 124 : 466) << "the toroid in buffer 0";
        EXPECT_STREQ(s->str_eyez, "Eye Z  : ");
        EXPECT_STREQ(s->str_p1x, "P1 X   : ");
        EXPECT_STREQ(s->str_p2y, "P2 Y   : ");
    }
}

TEST_F(Viewer, FirstFrameIsTheToroidTurnedOnceWithCrossesAxisAndPanel) {
    // The first frame is drawn before a key is read, so a waiting 'q' lets exactly one frame
    // through.
    host.keys("q");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(host.text_output(), "");
    const pc::Frame& f = last();
    // Compares addresses, not pictures: the first drawn frame must also be the last one, so the
    // run drew a single loop frame.
    ASSERT_EQ(&f, &drawn(0));

    Scene scene;
    // Proves that the start pose gives a different picture. Without this the match after turn()
    // could not tell a turned toroid from an unturned one.
    EXPECT_NE(diff(f, *scene.render()), "") << "the toroid must be turned before it is drawn";
    scene.turn();
    EXPECT_EQ(diff(f, *scene.render()), "");

    // Independent of the projection code: the known pixels of the start view.
    EXPECT_EQ(f.at(428, 210), 6) << "tip of the positive x half-axis";
    EXPECT_EQ(f.at(154, 210), 7) << "tip of the negative x half-axis";
    EXPECT_EQ(f.at(187, 283), 5) << "P1";
    EXPECT_EQ(f.at(469, 32), 5) << "P2";
    EXPECT_TRUE(drawing_has(f, 10));
    // Opposite corners of the panel's frame, (495, 5) and (632, 155).
    EXPECT_EQ(f.at(495, 5), 12);
    EXPECT_EQ(f.at(632, 155), 12);
    EXPECT_TRUE(text_at(f, 500, 10, "Mode   : Eye", 10));
    EXPECT_TRUE(panel_row(f, 20, "Eye X  : ", " ", "40"));
    EXPECT_TRUE(panel_row(f, 30, "Eye Y  : ", " ", "50"));
    EXPECT_TRUE(panel_row(f, 40, "Eye Z  : ", "-", "140"));
    EXPECT_TRUE(panel_row(f, 60, "Plane  : ", " ", "100"));
    EXPECT_TRUE(text_at(f, 500, 70, "        ", 10, true)) << "no eye distance in plain view";
    EXPECT_TRUE(panel_row(f, 80, "Zoom % : ", " ", "80"));
    EXPECT_TRUE(text_at(f, 500, 100, "3D off!", 10));
    EXPECT_TRUE(text_at(f, 500, 110, "Cross on!", 10));
    EXPECT_TRUE(panel_row(f, 130, "Angle  : ", " ", "5"));
    EXPECT_TRUE(panel_row(f, 140, "Step   : ", " ", "10"));

    // The stereo pair's colours: (40, 10, 10) and (10, 30, 10) of 63.
    EXPECT_EQ(f.rgb[4], 0xA22828u);
    // The 6-bit colour parts are scaled to 8 bits: 30 * 255 / 63 is about 121, or 0x79; 10 becomes
    // 40, or 0x28; and 40 becomes 162, or 0xA2.
    EXPECT_EQ(f.rgb[2], 0x287928u);
    EXPECT_EQ(f.rgb[0], 0x000000u);
}

TEST_F(Viewer, ToroidTurnsEveryFrameWhileCrossesAndAxisStayStill) {
    // Lets the loop run without a key, giving the frames 0 to 3 that are compared below.
    host.wait(3);
    EXPECT_EQ(run(), pc::HeadlessHost::kScriptEnded);
    Scene scene;
    for (size_t k = 0; k < 4; ++k) {
        // The same scene is turned on, not started afresh, so frame k is compared with k + 1
        // turns. The crosses and the axis are never touched, and the match shows that they stay
        // still in the viewer too.
        scene.turn();
        EXPECT_EQ(diff(drawn(k), *scene.render()), "") << "frame " << k;
    }
}

TEST_F(Viewer, WireringBDrawsTheTwelveSectionToroid) {
    host.keys("q");
    ASSERT_EQ(run(kWireringB), 0);
    Scene twelve(kWireringB);
    twelve.turn();
    EXPECT_EQ(diff(last(), *twelve.render()), "");
    // The counter-check: the six-section scene must not match, or a viewer that ignored its
    // settings could pass.
    Scene six(kWirering);
    six.turn();
    EXPECT_NE(diff(last(), *six.render()), "");
}

TEST_F(Viewer, KeysTypedAheadAreCarriedOutOnePerFrameInOrder) {
    // 'M' and the right cursor key both add the step of 10 to the eye's x. Each frame takes one
    // key, so the values run 40, 50, 60, 70, and the first frame still shows the start value.
    host.keys("MM").ext(pc::scan::Right);
    run();
    EXPECT_TRUE(panel_row(drawn(0), 20, "Eye X  : ", " ", "40"));
    EXPECT_TRUE(panel_row(drawn(1), 20, "Eye X  : ", " ", "50"));
    EXPECT_TRUE(panel_row(drawn(2), 20, "Eye X  : ", " ", "60"));
    EXPECT_TRUE(panel_row(drawn(3), 20, "Eye X  : ", " ", "70"));
}

// One expected line of the panel. With sign null, label is compared as a whole line, as in "3D
// on!"; otherwise label, sign and digits are handed to panel_row().
struct Row {
    int y;
    const char* label;        // or a whole line of text
    const char* sign = nullptr;  // null: label is the whole line
    const char* digits = nullptr;
};

// One script and the panel rows it must leave behind. script is a plain function pointer, so the
// lambdas in the table cannot capture anything.
struct CommandCase {
    const char* name;
    void (*script)(pc::HeadlessHost&);
    std::vector<Row> rows;  // in the last frame
    bool help = false;      // whether a help page shows on the way
};

class Command : public Viewer, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Command, ShowsItsEffectInTheNextFrame) {
    const CommandCase& c = GetParam();
    c.script(host);
    // No script in the table presses lower-case 'q', so each run has to go on until its keys are
    // used up; another status means that the viewer stopped by itself.
    EXPECT_EQ(run(), pc::HeadlessHost::kScriptEnded);
    const pc::Frame& f = last();
    EXPECT_FALSE(shows_help(f));
    for (const Row& r : c.rows) {
        if (r.sign == nullptr)
            EXPECT_TRUE(text_at(f, 500, r.y, r.label, 10)) << r.label;
        else
            EXPECT_TRUE(panel_row(f, r.y, r.label, r.sign, r.digits))
                << r.label << r.sign << r.digits;
    }
    // Checked both ways: a case without the help flag fails if the box appeared even briefly,
    // which would mean that its key was taken as unknown.
    EXPECT_EQ(help_frames() > 0, c.help);
}

using H = pc::HeadlessHost;

// Expected numbers follow from the start values and a step of 10: 'M' moves eye x from 40 to 50.
// Zoom changes by step / 100, so nine 'z' give 0.8 - 0.9, shown as -10, and a step of 50 gives
// 130. Shown values are cut, not rounded: 42.5 reads 42 and -7.9 reads -7. Two moves by 3e38
// exceed the float range and read inf. Eye distance changes by 1, and only in stereo. The '>' that
// closes the help page is used up, while a cursor key closes it and also moves.
INSTANTIATE_TEST_SUITE_P(
    Keys, Command,
    ::testing::Values(
        CommandCase{"one", [](H& h) { h.keys("1"); }, {{10, "Mode   : Point 1"}, {20, "P1 X   : ", "-", "40"}, {40, "P1 Z   : ", "-", "50"}}},
        CommandCase{"two", [](H& h) { h.keys("2"); }, {{10, "Mode   : Point 2"}, {30, "P2 Y   : ", " ", "130"}, {40, "P2 Z   : ", " ", "0"}}},
        CommandCase{"eAfterOne", [](H& h) { h.keys("1e"); }, {{10, "Mode   : Eye"}, {20, "Eye X  : ", " ", "40"}}},
        CommandCase{"right", [](H& h) { h.ext(pc::scan::Right); }, {{20, "Eye X  : ", " ", "50"}}},
        CommandCase{"M", [](H& h) { h.keys("M"); }, {{20, "Eye X  : ", " ", "50"}}},
        CommandCase{"left", [](H& h) { h.ext(pc::scan::Left); }, {{20, "Eye X  : ", " ", "30"}}},
        CommandCase{"K", [](H& h) { h.keys("K"); }, {{20, "Eye X  : ", " ", "30"}}},
        CommandCase{"up", [](H& h) { h.ext(pc::scan::Up); }, {{30, "Eye Y  : ", " ", "40"}}},
        CommandCase{"H", [](H& h) { h.keys("H"); }, {{30, "Eye Y  : ", " ", "40"}}},
        CommandCase{"down", [](H& h) { h.ext(pc::scan::Down); }, {{30, "Eye Y  : ", " ", "60"}}},
        CommandCase{"P", [](H& h) { h.keys("P"); }, {{30, "Eye Y  : ", " ", "60"}}},
        CommandCase{"pageUp", [](H& h) { h.ext(pc::scan::PageUp); }, {{40, "Eye Z  : ", "-", "150"}}},
        CommandCase{"I", [](H& h) { h.keys("I"); }, {{40, "Eye Z  : ", "-", "150"}}},
        CommandCase{"pageDown", [](H& h) { h.ext(pc::scan::PageDown); }, {{40, "Eye Z  : ", "-", "130"}}},
        CommandCase{"capitalQIsPageDown", [](H& h) { h.keys("Q"); }, {{40, "Eye Z  : ", "-", "130"}}},
        CommandCase{"onePageDown", [](H& h) { h.keys("1").ext(pc::scan::PageDown); }, {{40, "P1 Z   : ", "-", "40"}}},
        CommandCase{"twoUp", [](H& h) { h.keys("2H"); }, {{30, "P2 Y   : ", " ", "120"}}},
        CommandCase{"less", [](H& h) { h.keys("<"); }, {{60, "Plane  : ", " ", "90"}}},
        CommandCase{"F2", [](H& h) { h.ext(pc::scan::F2); }, {{60, "Plane  : ", " ", "90"}}},
        CommandCase{"greater", [](H& h) { h.keys(">"); }, {{60, "Plane  : ", " ", "110"}}},
        CommandCase{"F4", [](H& h) { h.ext(pc::scan::F4); }, {{60, "Plane  : ", " ", "110"}}},
        CommandCase{"zoomOut", [](H& h) { h.keys("z"); }, {{80, "Zoom % : ", " ", "70"}}},
        CommandCase{"zoomIn", [](H& h) { h.keys("Z"); }, {{80, "Zoom % : ", " ", "90"}}},
        CommandCase{"zoomBelowZero", [](H& h) { h.keys("zzzzzzzzz"); }, {{80, "Zoom % : ", "-", "10"}}},
        CommandCase{"eyeDistanceOnlyInStereo", [](H& h) { h.keys("dD").ext(pc::scan::F10).keys("+"); }, {{70, "Eyedist: ", " ", "10"}}},
        CommandCase{"stereoD", [](H& h) { h.keys("+d"); }, {{70, "Eyedist: ", " ", "9"}}},
        CommandCase{"stereoCapitalD", [](H& h) { h.keys("+D"); }, {{70, "Eyedist: ", " ", "11"}}},
        CommandCase{"stereoF10", [](H& h) { h.keys("+").ext(pc::scan::F10); }, {{70, "Eyedist: ", " ", "11"}}},
        CommandCase{"stereoOn", [](H& h) { h.keys("+"); }, {{100, "3D on!"}}},
        CommandCase{"stereoOff", [](H& h) { h.keys("++"); }, {{100, "3D off!"}}},
        CommandCase{"crossOff", [](H& h) { h.keys("#"); }, {{110, "Cross off!"}}},
        CommandCase{"crossOn", [](H& h) { h.keys("##"); }, {{110, "Cross on!"}}},
        CommandCase{"stepPrompt", [](H& h) { h.keys(" ").line("20"); }, {{140, "Step   : ", " ", "20"}}},
        CommandCase{"stepPromptNoNumber", [](H& h) { h.keys(" ").line("abc"); }, {{140, "Step   : ", " ", "10"}}},
        CommandCase{"stepMovesBy", [](H& h) { h.keys(" ").line("2.5").ext(pc::scan::Right); }, {{20, "Eye X  : ", " ", "42"}}},
        CommandCase{"stepZeroChangesNothing", [](H& h) { h.keys(" ").line("0").ext(pc::scan::Right).keys(">Z"); },
                    {{20, "Eye X  : ", " ", "40"}, {60, "Plane  : ", " ", "100"}, {80, "Zoom % : ", " ", "80"}}},
        CommandCase{"negativeStep", [](H& h) { h.keys(" ").line("-10").keys(">"); }, {{60, "Plane  : ", " ", "90"}}},
        CommandCase{"zoomByStepPercent", [](H& h) { h.keys(" ").line("50").keys("Z"); }, {{80, "Zoom % : ", " ", "130"}}},
        CommandCase{"pointAtInfinity", [](H& h) { h.keys(" ").line("3e38").keys("1MM"); }, {{20, "P1 X   : ", " ", "inf"}}},
        CommandCase{"anglePrompt", [](H& h) { h.keys("a").line("25"); }, {{130, "Angle  : ", " ", "25"}}},
        CommandCase{"anglePromptNoNumber", [](H& h) { h.keys("a").line("x5"); }, {{130, "Angle  : ", " ", "5"}}},
        CommandCase{"anglePromptNegative", [](H& h) { h.keys("a").line("-7.9"); }, {{130, "Angle  : ", "-", "7"}}},
        CommandCase{"resetKeepsTheSettings", [](H& h) { h.keys(">z1").ext(pc::scan::Right).keys("r"); },
                    {{10, "Mode   : Point 1"}, {20, "P1 X   : ", "-", "30"}, {60, "Plane  : ", " ", "110"}, {80, "Zoom % : ", " ", "70"}}},
        CommandCase{"helpKeyDoesNothing", [](H& h) { h.keys("h").wait(1).keys(">"); }, {{60, "Plane  : ", " ", "100"}}, true},
        CommandCase{"helpClosedByCursorKeyMoves", [](H& h) { h.keys("h").wait(1).ext(pc::scan::Right); }, {{20, "Eye X  : ", " ", "50"}}, true}),
    [](const auto& p) { return std::string(p.param.name); });

// name becomes part of the test's name, so it has to be unique in its table and made of letters,
// digits or underscores.
struct KeyCase {
    const char* name;
    int code;  // a plain code, or -scan for an extended key
};

class KeyWithoutCommand : public Viewer, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyWithoutCommand, ShowsTheHelpPage) {
    const KeyCase& c = GetParam();
    // Extended codes are stored negated so that one int covers both kinds of key: -59 is sent as
    // the extended key 59.
    if (c.code < 0)
        host.ext(static_cast<uint8_t>(-c.code));
    else
        host.key(static_cast<uint8_t>(c.code));
    // The wait keeps the box on view for one frame, then 'x' closes it. 'x' has no command of its
    // own, so a count of 1 also shows that the closing key is used up and does not open the page
    // again.
    host.wait(1).keys("x");
    run();
    EXPECT_EQ(help_frames(), 1);
}

// Case matters: 'E' opens the help page although 'e' selects the eye. The negative entries go
// through the extended-key path.
INSTANTIATE_TEST_SUITE_P(Keys, KeyWithoutCommand,
                         ::testing::Values(KeyCase{"h", 'h'}, KeyCase{"escape", 27},
                                           KeyCase{"enter", 13}, KeyCase{"tab", 9},
                                           KeyCase{"x", 'x'}, KeyCase{"capitalE", 'E'},
                                           KeyCase{"F1", -59}, KeyCase{"altF1", -104},
                                           KeyCase{"home", -71}, KeyCase{"delete", -83}),
                         [](const auto& p) { return std::string(p.param.name); });

struct QuitCase {
    const char* name;
    void (*script)(pc::HeadlessHost&);
    int status;
};

class Quit : public Viewer, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(Quit, OnlyLowerCaseQAndItsExtendedTwinEndTheProgram) {
    GetParam().script(host);
    EXPECT_EQ(run(), GetParam().status);
    // The display must be closed after both kinds of ending, a quit by key and a script that ran
    // out.
    EXPECT_FALSE(host.display_open());
}

// Status 0 comes from the viewer's own quit and kScriptEnded from a viewer that was still asking
// for keys. That is how 'Q', which acts as page down, is told from 'q', and how "qh" shows that
// the run ended at 'q'.
INSTANTIATE_TEST_SUITE_P(
    Keys, Quit,
    ::testing::Values(QuitCase{"q", [](H& h) { h.keys("q"); }, 0},
                      QuitCase{"altF10", [](H& h) { h.ext(pc::scan::AltF10); }, 0},
                      QuitCase{"capitalQ", [](H& h) { h.keys("Q"); }, H::kScriptEnded},
                      QuitCase{"keysAfterQAreNotRead", [](H& h) { h.keys("qh"); }, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Viewer, FOneClosesTheHelpPageAndOpensItAgain) {
    // Unlike 'x', F1 is carried out after it has closed the page, and as a key without a command
    // it opens the page again. Each opening stays for one frame, hence the count of 2.
    host.keys("h").wait(1).ext(pc::scan::F1).wait(1).keys("x");
    run();
    EXPECT_EQ(help_frames(), 2);
    EXPECT_FALSE(shows_help(last()));
}

TEST_F(Viewer, HelpPageListsTheKeysOverTheFrameBeforeTheLast) {
    // The first wait gives two loop frames, so both pages have been drawn on before the help
    // opens; otherwise the hidden page would still be blank and could not be compared with an
    // earlier frame.
    host.wait(1).keys("h").wait(1).keys("x");
    run();
    const size_t f0 = first_drawn();
    // Shots counted from f0: two loop frames, the hidden page as it was, the same page with the
    // box, and the next loop frame.
    ASSERT_GE(shots.size(), f0 + 5);
    const pc::Frame& before = *shots[f0].frame;  // the frame before the last one
    const pc::Frame& shown = *shots[f0 + 2].frame;
    const pc::Frame& box = *shots[f0 + 3].frame;
    EXPECT_EQ(shown.px, before.px) << "help first shows the hidden page";
    ASSERT_TRUE(shows_help(box));

    EXPECT_TRUE(text_at(box, 10, 20, " Helppage ______________ ", 12));
    const char* const lines[] = {
        " 1 : Change point 1 of axis",          " 2 : Change point 2 of axis",
        " e : Change eye     of axis",          " CURSORKEYS    : Change this X,Y-position",
        " PAGE UP, DOWN : Change this   Z-position", " < : Decrement projection-plane-distance",
        " > : Increment projection-plane-distance", " z : Decrement zoom-factor",
        " Z : Increment zoom-factor",           " r : Reset objekt, clear allignment",
        " h : This helppage",                   " + : Toggle 3D / normal projection",
        " d : Decrement eye-distance (in 3D)",  " D : Increment eye-distance (in 3D)",
        " # : Toggle cross on / off",           " i : Toggle info on / off",
        " q : Quit!",                           " a : Change rot-angle",
        " SPACE : Change movement-step-size",
    };
    // The 19 lines sit 10 pixels apart, from 40 to 40 + 18 * 10 = 220. That leaves rows 30 and 230
    // as the gaps checked further down, between the title at 20 and the closing line at 240.
    int y = 40;
    for (const char* line : lines) {
        EXPECT_TRUE(text_at(box, 10, y, line, 10)) << line;
        y += 10;
    }
    EXPECT_TRUE(text_at(box, 10, 240, " !> VELKA <! was written with Quillon-Z.", 12));
    // The gaps stay blue, and outside the box the frame under it is unchanged.
    for (int x = 6; x < 360; ++x) {
        EXPECT_EQ(box.at(x, 30), 1);
        EXPECT_EQ(box.at(x, 230), 1);
    }
    long changed = 0;
    // Counts changes to the right of, below and above the box, whose last column is 360 and whose
    // rows run from 12 to 265.
    for (int y2 = 0; y2 < pc::kPageHeight; ++y2)
        for (int x = 0; x < pc::kPageWidth; ++x)
            if ((x > 360 || y2 > 265 || y2 < 12) && box.at(x, y2) != before.at(x, y2)) ++changed;
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(text_at(box, 500, 10, "Mode   : Eye", 10)) << "the panel stays visible";
}

// Help and prompts show the hidden page and work on it; the next frame is
// drawn on the page in view, and the pages alternate again after that.
TEST_F(Viewer, PagesAlternateAroundHelpAndPrompts) {
    struct Case {
        const char* name;
        void (*script)(pc::HeadlessHost&);
    };
    const Case cases[] = {
        // "ee" (the eye, selected already) gives two more frames.
        {"help", [](H& h) { h.wait(1).keys("h").wait(1).keys("xee"); }},
        {"step prompt", [](H& h) { h.wait(1).keys(" ").wait(1).line("10").keys("ee"); }},
        {"angle prompt", [](H& h) { h.wait(1).keys("a").wait(1).line("5").keys("ee"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The viewer runs once per case within a single test, so frames of the previous case have
        // to go and a new host must replace the one whose script is used up.
        shots.clear();
        host = pc::HeadlessHost();
        c.script(host);
        run();
        const size_t f0 = first_drawn();
        // Loop frames 1 and 2, the hidden page shown, the same page waiting
        // for the user, frame 3 on it in view, then frames 4 and 5 alternate.
        const int expected[] = {0, 1, 0, 0, 0, 1, 0};
        ASSERT_GE(shots.size(), f0 + 7);
        for (size_t k = 0; k < 7; ++k) EXPECT_EQ(shots[f0 + k].visual, expected[k]) << "shot " << k;
        // The page shown when the help or prompt opens is the one loop frame 1 was drawn on, still
        // unchanged.
        EXPECT_EQ(shots[f0 + 2].frame->px, shots[f0].frame->px);
        Scene scene;
        // Shot f0 + 4 is the third loop frame, because the two shots before it did not turn the
        // toroid. One scene fits the three cases, as the prompts enter the values already set, 10
        // and 5.
        scene.turn(3);
        EXPECT_EQ(diff(*shots[f0 + 4].frame, *scene.render()), "");
    }
}

TEST_F(Viewer, PromptsShowTheirValueWithSixDecimals) {
    struct Case {
        const char* keys;
        const char* text;
    };
    // The start values 10 and 5 as printf's %f would write them. The brackets hold the current
    // value, not the one about to be entered.
    const Case cases[] = {{" ", "  Enter new step (10.000000): "},
                          {"a", "  Enter new angle (5.000000): "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        shots.clear();
        host = pc::HeadlessHost();
        host.keys(c.keys).wait(1).line("1");
        run();
        // Here the key is waiting from the start, so the shots are the first loop frame, the still
        // blank hidden page, and that page with the prompt text on it.
        const pc::Frame& prompt = *shots[first_drawn() + 2].frame;
        EXPECT_TRUE(text_at(prompt, 0, 0, c.text, 15));
    }
}

// A script for the viewer and the same steps for a Scene. follow has to repeat the turns as well
// as the commands, in the order in which the viewer's frames mixed them.
struct SceneCase {
    const char* name;
    void (*script)(pc::HeadlessHost&);
    size_t frame;  // which loop frame, 0 the first
    void (*follow)(Scene&);
};

class Follow : public Viewer, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(Follow, FrameShowsTheStateTheCommandsLeft) {
    const SceneCase& c = GetParam();
    c.script(host);
    run();
    Scene scene;
    // follow brings the scene to the moment of drawn(c.frame). Without prompts or a reset in
    // between, that is c.frame + 1 turns.
    c.follow(scene);
    EXPECT_EQ(diff(drawn(c.frame), *scene.render()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Follow,
    ::testing::Values(
        SceneCase{"eyeMoveKeepsRotationAndAxis", [](H& h) { h.ext(pc::scan::Right); }, 1,
                  [](Scene& s) {
                      // Two turns for frame 1, one per frame. No new_axis() follows the eye move,
                      // since the eye has no part in the matrix.
                      s.turn(2);
                      s.augen.x += 10;
                  }},
        SceneCase{"axisPointTurnsTheToroidAboutTheNewAxisFromTheNextFrame",
                  [](H& h) { h.keys("1").ext(pc::scan::Right); }, 2,
                  [](Scene& s) {
                      // '1' is read after frame 0 and the cursor key after frame 1, so two turns
                      // use the old axis and the third, for frame 2, uses the new one. Calling
                      // new_axis() before turn(2) would give another pose.
                      s.turn(2);
                      s.mode = 1;
                      s.p1.x += 10;
                      s.new_axis();
                      s.turn();
                  }},
        SceneCase{"secondAxisPointToo", [](H& h) { h.keys("2H"); }, 2,
                  [](Scene& s) {
                      s.turn(2);
                      s.mode = 2;
                      s.p2.y -= 10;
                      s.new_axis();
                      s.turn();
                  }},
        SceneCase{"resetRestoresThePoseAndKeepsTheNewAxis", [](H& h) { h.keys("1").ext(pc::scan::Right).keys("r"); }, 3,
                  [](Scene& s) {
                      // No turns come first, because the reset drops the three made before it.
                      // What remains is the start pose turned once about the moved axis.
                      s.mode = 1;
                      s.p1.x += 10;
                      s.new_axis();
                      s.turn();
                  }},
        // The prompt shows the hidden page, still blank, in between.
        SceneCase{"angleFromThePrompt", [](H& h) { h.keys("a").line("25"); }, 2,
                  [](Scene& s) {
                      // Index 1 is the prompt's page and turns nothing, so frame 2 has one turn by
                      // 5 degrees and one by 25.
                      s.turn();
                      s.angle = 25;
                      s.new_axis();
                      s.turn();
                  }},
        SceneCase{"stereo", [](H& h) { h.keys("+"); }, 1,
                  [](Scene& s) {
                      s.turn(2);
                      s.dddmode = 1;
                  }},
        SceneCase{"stereoWithoutCross", [](H& h) { h.keys("+#"); }, 2,
                  [](Scene& s) {
                      // '+' and '#' take one frame each, so frame 2 has three turns and shows both
                      // changes.
                      s.turn(3);
                      s.dddmode = 1;
                      s.crosson = 0;
                  }},
        SceneCase{"crossOff", [](H& h) { h.keys("#"); }, 1,
                  [](Scene& s) {
                      s.turn(2);
                      s.crosson = 0;
                  }},
        SceneCase{"infoOff", [](H& h) { h.keys("i"); }, 1,
                  [](Scene& s) {
                      s.turn(2);
                      // Without the panel the whole page is compared, including the lines of the
                      // drawing that it would have covered.
                      s.info = 0;
                  }},
        SceneCase{"zoomAndPlane", [](H& h) { h.keys("Z<"); }, 2,
                  [](Scene& s) {
                      s.turn(3);
                      // The step of 10 as a percentage, added as a float in the same precision as
                      // the state's zoom, so that the projected points fall on the same pixels.
                      s.zoom += 0.1f;
                      s.f -= 10;
                  }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Viewer, StereoAndCrossSwitchesChooseTheColours) {
    host.keys("+").wait(1).keys("#");
    run();
    const pc::Frame& stereo = drawn(1);
    const pc::Frame& bare = drawn(2);
    // In plain view these are the colours of the axis, the two crosses and the toroid. In stereo
    // the drawing must use the pair's colours, 2 and 4, instead.
    for (uint8_t c : {5, 6, 7, 10}) EXPECT_FALSE(drawing_has(stereo, c)) << int(c);
    EXPECT_TRUE(drawing_has(stereo, 2));
    EXPECT_TRUE(drawing_has(stereo, 4));
    EXPECT_TRUE(text_at(bare, 500, 110, "Cross off!", 10));
}

// An axis far shorter than 0.0001 gives a rotation matrix that is not a
// number: the toroid's coordinates are NaN from the next frame on. The viewer
// keeps going, and a longer axis and a reset bring the toroid back.
TEST_F(Viewer, NonFiniteToroidKeepsTheProgramResponsive) {
    // P2 to the origin, P1 onto it, then 1e-30 off it in y.
    host.keys(" ").line("130").keys("2KH");
    // P1 starts at (-40, -20, -50). A step of 40 with 'M' brings x to 0, and a step of 20 with 'P'
    // brings y to 0.
    host.keys(" ").line("40").keys("1M").keys(" ").line("20").keys("P");
    // A step of 50 with 'Q' brings z to 0, so P1 lies on P2. The last move sets y to -1e-30, which
    // leaves an axis with a length that is not zero but far too short.
    host.keys(" ").line("50").keys("Q").keys(" ").line("1e-30").keys("H");
    host.wait(20).keys("#");  // still reading keys
    // -1e-30 - 1 is exactly -1 in a float, so P1 ends at (0, -1, 0). The longer axis gives a
    // usable matrix again, but NaN coordinates stay NaN through a rotation, so the reset is needed
    // as well.
    host.keys(" ").line("1").keys("H").keys("r");
    EXPECT_EQ(run(), pc::HeadlessHost::kScriptEnded);

    Scene scene;
    // Mode, step and cross switch are set too, because the panel shows them and the whole page is
    // compared.
    scene.mode = 1;
    scene.step = 1;
    scene.crosson = 0;
    scene.p1 = {0, -1, 0, 1};
    scene.p2 = {0, 0, 0, 1};
    scene.new_axis();
    // A single turn, as the reset came last and restored the start pose before the final frame.
    scene.turn();
    EXPECT_EQ(diff(last(), *scene.render()), "");

    // Before the fix nothing of the toroid was drawn, while the rest was.
    const pc::Frame& lost = *shots[shots.size() - 6].frame;
    // Counted back from the end: the frames after 'r' and after 'H', the one after the prompt, the
    // prompt's page, the one after '#', and then this one, the last with the crosses still on.
    EXPECT_FALSE(drawing_has(lost, 10));
    EXPECT_TRUE(drawing_has(lost, 6));
    // -1e-30 is cut to 0, but the sign cell still shows the minus.
    EXPECT_TRUE(panel_row(lost, 30, "P1 Y   : ", "-", "0"));
}

// Tests of where the driver file is looked for. They change the environment, the current directory
// and the driver folder, which belong to the whole process, so each test sets BGIPATH itself and
// TearDown puts the other two back.
class ErrorPath : public Viewer {
  protected:
    void SetUp() override {
        // The process number in the name keeps test processes that run at the same time from
        // sharing, and deleting, one folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("wirering_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        pc::set_driver_folder("");
        // Must come before the removal: several tests make dir_ or a folder in it the current
        // directory, and the process has to leave it first.
        std::filesystem::current_path(saved_);
        std::filesystem::remove_all(dir_);
    }
    // Call it after run(), because the message names the places where the last search looked. As
    // it comes from the same function the viewer's text is compared with, the tests also look for
    // the folder names themselves.
    std::string expected_text() const {
        return std::string("Graphics error: ") + pc::grapherrormsg(pc::grFileNotFound) +
               "\nPress any key to halt:";
    }
    std::filesystem::path dir_;
    // Initialised when the fixture is built, before a test body changes the directory, so it holds
    // the directory to go back to.
    std::filesystem::path saved_ = std::filesystem::current_path();
};

TEST_F(ErrorPath, DriverFileMissingFromBgiPath) {
    setenv("BGIPATH", dir_.c_str(), 1);
    // 'x' answers the halt prompt. The 'q' behind it is there to show that no second key is read.
    host.keys("xq");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(host.text_output(), expected_text());
    EXPECT_NE(host.text_output().find(dir_.string()), std::string::npos);
    EXPECT_FALSE(host.display_open());
    EXPECT_TRUE(shots.empty());
    // Exactly one key was taken: 'q' is still there.
    EXPECT_FALSE(host.script_done());
}

TEST_F(ErrorPath, NoBgiPathAndNoDriverFileInTheCurrentDirectory) {
    unsetenv("BGIPATH");
    // dir_ was just created and is empty, so the search in the current directory finds nothing.
    std::filesystem::current_path(dir_);
    EXPECT_EQ(run(), 1);  // no key at all: the halt does not hang
    EXPECT_EQ(host.text_output(), expected_text());
    EXPECT_NE(host.text_output().find("current directory"), std::string::npos);
}

TEST_F(ErrorPath, NoBgiPathFindsTheDriverFileInTheCurrentDirectory) {
    unsetenv("BGIPATH");
    std::filesystem::current_path(RING_BIN_DIR);
    host.keys("q");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(host.text_output(), "");
}

// An installed program's data folder is looked in last, and only without BGIPATH.
TEST_F(ErrorPath, NoBgiPathFallsBackToTheDriverFolder) {
    unsetenv("BGIPATH");
    std::filesystem::current_path(dir_);
    pc::set_driver_folder(RING_BIN_DIR);
    host.keys("q");
    // Status 0 shows that the folder was used: dir_ holds no driver file and BGIPATH is not set,
    // so nothing else could supply one.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(host.text_output(), "");
}

TEST_F(ErrorPath, TheCurrentDirectoryComesBeforeTheDriverFolder) {
    // A damaged file in the current directory is the one used and reported.
    unsetenv("BGIPATH");
    std::filesystem::current_path(dir_);
    std::FILE* f = std::fopen(pc::kDriverFileName, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a driver file", f);
    std::fclose(f);
    // A good driver file is on offer here, yet the run must fail: a damaged file ends the search
    // and is not passed over for the next place.
    pc::set_driver_folder(RING_BIN_DIR);
    host.keys("x");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(host.text_output().find("RINGGFX.DRV in the current directory is damaged"), std::string::npos)
        << host.text_output();
}

TEST_F(ErrorPath, BgiPathAloneIsSearchedEvenWithADriverFolder) {
    setenv("BGIPATH", dir_.c_str(), 1);
    std::filesystem::current_path(RING_BIN_DIR);  // has a driver file: not looked at
    pc::set_driver_folder(RING_BIN_DIR);
    // The key for the halt prompt, which the viewer reaches although both other places hold a
    // driver file.
    host.keys("x");
    EXPECT_EQ(run(), 1);
    const std::string& out = host.text_output();
    EXPECT_EQ(out, expected_text());
    EXPECT_NE(out.find("not found in " + dir_.string() + "; point BGIPATH at the folder"),
              std::string::npos) << out;
}

TEST_F(ErrorPath, TheErrorNamesEveryFolderTried) {
    unsetenv("BGIPATH");
    // Only "cwd" is created, since it has to exist to become the current directory. "share" stays
    // missing, and the message must name it all the same. Both lie under dir_, so TearDown removes
    // what was made.
    std::filesystem::create_directories(dir_ / "cwd");
    std::filesystem::current_path(dir_ / "cwd");
    const std::string data = (dir_ / "share").string();
    pc::set_driver_folder(data.c_str());
    host.keys("x");
    EXPECT_EQ(run(), 1);
    const std::string& out = host.text_output();
    EXPECT_EQ(out, expected_text());
    // The places appear in the order in which they are searched, the current directory before the
    // driver folder.
    EXPECT_NE(out.find("not found in the current directory or in " + data +
                       "; point BGIPATH at the folder that holds it"),
              std::string::npos) << out;
}

}  // namespace
