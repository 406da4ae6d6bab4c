// The whole shaded viewer in-process on the headless host: start-up, the
// frame loop, every command, the panel, the help page and the error path.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/geometry.h"
#include "hosts/headless/headless.h"
#include "pc/host.h"
#include "pc/keys.h"
#include "pc/page.h"
#include "solidring/model.h"
#include "solidring/render.h"
#include "solidring/viewer.h"
#include "tests/common/glyph_text.h"
#include "tests/solidring/level_sweep.h"

namespace {

using pc::Frame;
using pc::HeadlessHost;
using ring::vektor;
using ringtest::text_at;

// What a colour number shows, 0x00RRGGBB, from 6-bit components.
uint32_t rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>((v * 255 + 31) / 63); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// Colours 1..15 after start-up: dark green to bright cyan.
bool shows_ramp(const Frame& f) {
    for (int i = 1; i <= 15; ++i)
        if (f.rgb[i] != rgb(4, 3 * i + 10, 4 * i + 3)) return false;
    return f.rgb[0] == 0;
}

bool is_help(const Frame& f) {
    return text_at(f, 10, 20, " Helppage ______________ ", 14) &&
           text_at(f, 10, 210, " !> VELKA <! was written with Quillon-Z.", 14);
}

bool blank(const Frame& f) {
    for (uint8_t c : f.px)
        if (c != 0) return false;
    return true;
}

bool in_panel(int x, int y) { return x >= 495 && x <= 632 && y >= 5 && y <= 155; }
bool in_help_box(int x, int y) { return x >= 5 && x <= 360 && y >= 12 && y <= 226; }

// The viewer's own start-up state, from a headless run of its own; one key
// leaves the help page that start-up shows.
std::unique_ptr<solid::State> started() {
    auto s = std::make_unique<solid::State>();
    HeadlessHost host;
    host.keys("z");
    pc::run_program(&host, [&] { return solid::start(s.get()) ? 0 : 1; });
    return s;
}

// The view that a frame shows: by default the first frame's, from the
// viewer's own start; or that view with the toroid at another angle.
struct View {
    int angle;  // the accumulated angle
    vektor eye;
    vektor p1;
    vektor p2;
    float f;
    float zoom;
    bool axis;
    std::shared_ptr<const solid::objekt> toroid;  // as start-up built it

    View() : View(started()) {}
    explicit View(int accumulated) : View() { angle = accumulated; }

  private:
    explicit View(std::shared_ptr<const solid::State> s)
        : angle((s->now_angle + s->angle) % 360),
          eye(s->augen),
          p1(s->p1),
          p2(s->p2),
          f(s->f),
          zoom(s->zoom),
          axis(s->axis != 0),
          toroid(s, &s->obj) {}
};

// The page of that view without the panel: the axis, then the faces in the
// order and colours of the level sweep.
std::unique_ptr<pc::Page> scene(const View& v) {
    auto page = std::make_unique<pc::Page>();
    pc::page_clear(page.get(), 0);
    if (v.axis) {
        const solid::screen_point a = solid::calc(&v.p1, &v.eye, v.zoom, v.f);
        const solid::screen_point b = solid::calc(&v.p2, &v.eye, v.zoom, v.f);
        pc::page_line(page.get(), a.x, a.y, b.x, b.y, 10);
    }
    auto ob = std::make_unique<solid::objekt>(*v.toroid);
    ring::matrix m;
    ring::init_rot_matrix(static_cast<float>(v.angle), &v.p1, &v.p2, &m);
    solid::measure_faces(ob.get(), &v.eye, &m, v.f, v.zoom);
    for (const solidtest::Painted& p : solidtest::level_sweep(*ob))
        pc::page_fillpoly(page.get(), 4, ob->areapoints[p.face], static_cast<uint8_t>(p.color),
                          static_cast<uint8_t>(p.color));
    return page;
}

// Pixels outside the panel where the frame differs from the view.
long scene_diff(const Frame& f, const View& v) {
    const auto page = scene(v);
    long n = 0;
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x)
            n += !in_panel(x, y) && f.at(x, y) != page->px[y][x];
    return n;
}

// A panel row: label, sign cell and digits, nothing else after them.
struct Row {
    int y;
    std::string label, sign, digits;
};

::testing::AssertionResult shows_row(const Frame& f, const Row& r) {
    if (!text_at(f, 500, r.y, r.label, 6)) return ::testing::AssertionFailure() << "label " << r.label;
    if (!text_at(f, 570, r.y, r.sign, 6, true))
        return ::testing::AssertionFailure() << r.label << "sign is not '" << r.sign << "'";
    if (!text_at(f, 578, r.y, r.digits + " ", 6, true))
        return ::testing::AssertionFailure() << r.label << "digits are not " << r.digits;
    return ::testing::AssertionSuccess();
}

class Viewer : public ::testing::Test {
  protected:
    void SetUp() override { setenv("BGIPATH", RING_BIN_DIR, 1); }
    int run() {
        return pc::run_program(&host, [] { return solid::viewer_main(); });
    }
    // The frames shown after the last help page, the last one included.
    std::vector<const Frame*> after_help() const {
        std::vector<const Frame*> out;
        for (const Frame& f : host.frames()) {
            if (is_help(f)) out.clear();
            else out.push_back(&f);
        }
        return out;
    }
    HeadlessHost host;
};

// The views above start from the viewer's own start-up: here that start-up
// is held to the values a user meets first.
TEST_F(Viewer, StartGivesEveryValueItsInitialValue) {
    const auto s = started();
    EXPECT_EQ(s->pagenum, 0u);
    EXPECT_EQ(s->mode, 3u);
    EXPECT_EQ(s->info, 1u);
    EXPECT_EQ(s->axis, 1u);
    EXPECT_EQ(s->zoom, 1.3f);
    EXPECT_EQ(s->f, 100.0f);
    EXPECT_EQ(s->step, 10);
    EXPECT_EQ(s->angle, 5);
    EXPECT_EQ(s->now_angle, 0);
    EXPECT_EQ(s->gdriver, pc::VGA);
    EXPECT_EQ(s->gmode, 1);
    EXPECT_EQ(s->errorcode, pc::grOk);
    EXPECT_EQ((std::vector<float>{s->augen.x, s->augen.y, s->augen.z}), (std::vector<float>{40, 50, -250}));
    EXPECT_EQ((std::vector<float>{s->p1.x, s->p1.y, s->p1.z, s->p1.w}), (std::vector<float>{-40, -20, -50, 1}));
    EXPECT_EQ((std::vector<float>{s->p2.x, s->p2.y, s->p2.z, s->p2.w}), (std::vector<float>{130, 130, 0, 1}));
    EXPECT_EQ(s->obj.number, 143) << "144 faces";
    EXPECT_EQ(s->obj.areas[143].c, 143);
}

TEST_F(Viewer, StartsWithTheHelpPageThenTheRampThenTheFirstFrame) {
    host.keys("z");  // leaves the help page
    EXPECT_EQ(run(), HeadlessHost::kScriptEnded);
    const auto& frames = host.frames();
    size_t help = 0;
    while (help < frames.size() && !is_help(frames[help])) ++help;
    ASSERT_LT(help, frames.size()) << "no help page";

    // The help page, over a blank page, in the palette of initgraph.
    const Frame& h = frames[help];
    static const char* const lines[] = {
        " 1 : Change point 1 of axis",         " 2 : Change point 2 of axis",
        " e : Change eye     of axis",         " CURSORKEYS    : Change this X,Y-position",
        " PAGE UP, DOWN : Change this   Z-position", " < : Decrement projection-plane-distance",
        " > : Increment projection-plane-distance",  " - : Decrement zoom-factor",
        " + : Increment zoom-factor",          " r : Reset object, clear allignment",
        " h : This helppage",                  " i : Toggle info on / off",
        " x : Toggle axis on / off",           " q : Quit!",
        " a : Change rot-angle",               " SPACE : Change movement-step-size",
    };
    for (int n = 0; n < 16; ++n) EXPECT_TRUE(text_at(h, 10, 40 + 10 * n, lines[n], 6)) << lines[n];
    EXPECT_EQ(h.at(5, 12), 14);      // the frame
    EXPECT_EQ(h.at(360, 226), 14);
    EXPECT_EQ(h.at(300, 220), 1);    // the box
    EXPECT_EQ(h.at(361, 100), 0);    // nothing outside it
    EXPECT_EQ(h.rgb[1], 0x0000aau);  // blue, brown and yellow as initgraph left them
    EXPECT_EQ(h.rgb[6], 0xaa5500u);
    EXPECT_EQ(h.rgb[14], 0xffff55u);
    for (size_t n = 0; n <= help; ++n) EXPECT_FALSE(shows_ramp(frames[n])) << "frame " << n;

    // Then the first frame: turned by 5 degrees, the axis in colour 10 under
    // the faces, the panel in the ramp's colour 6.
    const Frame& first = host.last_frame();
    EXPECT_TRUE(shows_ramp(first));
    EXPECT_EQ(scene_diff(first, View{}), 0);
    EXPECT_TRUE(text_at(first, 500, 10, "Mode   : Eye", 6));
    const Row rows[] = {
        {20, "Eye X  : ", " ", "40"}, {30, "Eye Y  : ", " ", "50"},  {40, "Eye Z  : ", "-", "250"},
        {60, "Plane  : ", " ", "100"}, {80, "Zoom % : ", " ", "130"}, {130, "Angle  : ", " ", "5"},
        {140, "Step   : ", " ", "10"},
    };
    for (const Row& r : rows) EXPECT_TRUE(shows_row(first, r));
    EXPECT_EQ(first.at(495, 5), 14);
    EXPECT_EQ(first.at(632, 155), 14);
    // Colour 6, the first drawn face's, shows the ramp's (4, 28, 27).
    EXPECT_EQ(first.rgb[6], rgb(4, 28, 27));
}

TEST_F(Viewer, EachFrameTurnsFiveDegreesFurther) {
    host.keys("z").wait(1).wait(3);
    EXPECT_EQ(run(), HeadlessHost::kScriptEnded);
    const auto frames = after_help();
    ASSERT_GE(frames.size(), 4u);
    int angle = 0;
    for (const Frame* f : frames) {
        if (blank(*f)) continue;  // page 1, put on view at start-up
        angle += 5;
        EXPECT_EQ(scene_diff(*f, View{angle}), 0) << "at " << angle << " degrees";
    }
    EXPECT_GE(angle, 20);
}

struct Command {
    const char* name;
    std::function<void(HeadlessHost&)> keys;  // after the help page
    std::vector<Row> rows;
    const char* mode = "Mode   : Eye";
};

class Commands : public Viewer, public ::testing::WithParamInterface<Command> {};

TEST_P(Commands, ShowOnThePanel) {
    const Command& c = GetParam();
    host.keys("z");
    c.keys(host);
    EXPECT_EQ(run(), HeadlessHost::kScriptEnded);
    const Frame& f = host.last_frame();
    EXPECT_TRUE(text_at(f, 500, 10, c.mode, 6)) << "not " << c.mode;
    for (const Row& r : c.rows) EXPECT_TRUE(shows_row(f, r));
}

auto keys(const char* k) {
    return [k](HeadlessHost& h) { h.keys(k); };
}
auto ext(uint8_t scan_code, int times = 1) {
    return [scan_code, times](HeadlessHost& h) {
        for (int n = 0; n < times; ++n) h.ext(scan_code);
    };
}
auto then(std::function<void(HeadlessHost&)> a, std::function<void(HeadlessHost&)> b) {
    return [a, b](HeadlessHost& h) {
        a(h);
        b(h);
    };
}
auto line(const char* key, const char* text) {
    return [key, text](HeadlessHost& h) { h.keys(key).line(text); };
}

const Row kEyeX{20, "Eye X  : ", " ", "40"};

INSTANTIATE_TEST_SUITE_P(
    Keys, Commands,
    ::testing::Values(
        Command{"point1", keys("1"),
                {{20, "P1 X   : ", "-", "40"}, {30, "P1 Y   : ", "-", "20"}, {40, "P1 Z   : ", "-", "50"}},
                "Mode   : Point 1"},
        Command{"point2", keys("2"),
                {{20, "P2 X   : ", " ", "130"}, {30, "P2 Y   : ", " ", "130"}, {40, "P2 Z   : ", " ", "0"}},
                "Mode   : Point 2"},
        Command{"eye_again", keys("1e"), {kEyeX}},
        Command{"p1_right", then(keys("1"), ext(pc::scan::Right)), {{20, "P1 X   : ", "-", "30"}}, "Mode   : Point 1"},
        Command{"p2_page_down", then(keys("2"), ext(pc::scan::PageDown)), {{40, "P2 Z   : ", " ", "10"}}, "Mode   : Point 2"},
        Command{"left", ext(pc::scan::Left), {{20, "Eye X  : ", " ", "30"}}},
        Command{"right_twice", ext(pc::scan::Right, 2), {{20, "Eye X  : ", " ", "60"}}},
        Command{"up", ext(pc::scan::Up), {{30, "Eye Y  : ", " ", "40"}}},
        Command{"down", ext(pc::scan::Down), {{30, "Eye Y  : ", " ", "60"}}},
        Command{"page_up", ext(pc::scan::PageUp), {{40, "Eye Z  : ", "-", "260"}}},
        Command{"page_down", ext(pc::scan::PageDown), {{40, "Eye Z  : ", "-", "240"}}},
        // The same codes as plain characters act as the cursor and page keys.
        Command{"capital_K", keys("K"), {{20, "Eye X  : ", " ", "30"}}},
        Command{"capital_M", keys("M"), {{20, "Eye X  : ", " ", "50"}}},
        Command{"capital_H", keys("H"), {{30, "Eye Y  : ", " ", "40"}}},
        Command{"capital_P", keys("P"), {{30, "Eye Y  : ", " ", "60"}}},
        Command{"capital_I", keys("I"), {{40, "Eye Z  : ", "-", "260"}}},
        Command{"capital_Q", keys("Q"), {{40, "Eye Z  : ", "-", "240"}}},
        Command{"plane_nearer", keys("<"), {{60, "Plane  : ", " ", "90"}}},
        Command{"plane_farther", keys(">"), {{60, "Plane  : ", " ", "110"}}},
        Command{"f2_as_less", ext(pc::scan::F2), {{60, "Plane  : ", " ", "90"}}},
        Command{"f4_as_greater", ext(pc::scan::F4), {{60, "Plane  : ", " ", "110"}}},
        Command{"plane_through_zero", keys("<<<<<<<<<<<"), {{60, "Plane  : ", "-", "10"}}},
        // 1.3 - 0.1 in float is 1.1999999, shown truncated.
        Command{"zoom_out", keys("-"), {{80, "Zoom % : ", " ", "119"}}},
        Command{"zoom_in", keys("+"), {{80, "Zoom % : ", " ", "140"}}},
        Command{"zoom_negative", then(line(" ", "200"), keys("-")), {{80, "Zoom % : ", "-", "70"}}},
        Command{"angle", line("a", "30"), {{130, "Angle  : ", " ", "30"}}},
        Command{"angle_negative", line("a", "-5"), {{130, "Angle  : ", "-", "5"}}},
        Command{"angle_largest", line("a", "32767"), {{130, "Angle  : ", " ", "32767"}}},
        Command{"angle_not_a_number", line("a", "abc"), {{130, "Angle  : ", " ", "5"}}},
        Command{"angle_out_of_range", line("a", "40000"), {{130, "Angle  : ", " ", "5"}}},
        Command{"step", then(line(" ", "25"), ext(pc::scan::Right)), {{20, "Eye X  : ", " ", "65"}, {140, "Step   : ", " ", "25"}}},
        Command{"step_plane", then(line(" ", "25"), keys(">")), {{60, "Plane  : ", " ", "125"}}},
        Command{"step_zoom", then(line(" ", "50"), keys("+")), {{80, "Zoom % : ", " ", "180"}}},
        Command{"step_negative", then(line(" ", "-10"), ext(pc::scan::Right)), {{20, "Eye X  : ", " ", "30"}, {140, "Step   : ", "-", "10"}}},
        // Blank lines are passed over; the next line holds no number.
        Command{"step_blank_line", then(line(" ", "  "), line("", "x")), {{140, "Step   : ", " ", "10"}}}),
    [](const ::testing::TestParamInfo<Command>& param) { return std::string(param.param.name); });

TEST_F(Viewer, PromptsOnThePageInView) {
    // A frame is shown only when the program waits for a key that is not
    // there yet: the waits make it wait after the prompt and after the echo.
    host.keys("z").keys("a").wait(1).keys("30").wait(1).key(13).keys(" ").wait(1).line("7");
    EXPECT_EQ(run(), HeadlessHost::kScriptEnded);
    bool angle_prompt = false, angle_echo = false, step_prompt = false;
    for (const Frame& f : host.frames()) {
        angle_prompt = angle_prompt || text_at(f, 0, 0, "  Enter new angle (5): ", 15);
        angle_echo = angle_echo || text_at(f, 0, 0, "  Enter new angle (5): 30", 15);
        step_prompt = step_prompt || text_at(f, 0, 0, "  Enter new step (10): ", 15);
    }
    EXPECT_TRUE(angle_prompt);
    EXPECT_TRUE(angle_echo);
    EXPECT_TRUE(step_prompt);
    // The next frame clears the prompt away.
    EXPECT_FALSE(text_at(host.last_frame(), 0, 0, "  Enter", 15));
    EXPECT_TRUE(shows_row(host.last_frame(), {140, "Step   : ", " ", "7"}));
}

TEST_F(Viewer, ResetTurnsBackToTheFirstAngle) {
    // P1 moved: after r the toroid shows angle degrees about the new axis.
    host.keys("z1").ext(pc::scan::Right).wait(1).wait(3).keys("r");
    EXPECT_EQ(run(), HeadlessHost::kScriptEnded);
    const auto frames = after_help();
    ASSERT_GE(frames.size(), 5u);
    View v;
    v.p1.x = -30.0f;
    v.angle = 5;
    EXPECT_EQ(scene_diff(*frames.back(), v), 0);
    EXPECT_NE(scene_diff(*frames[frames.size() - 2], v), 0);  // it was further on
}

TEST_F(Viewer, ZeroAngleFreezesTheToroid) {
    host.keys("z").keys("a").line("0").wait(1).wait(2);
    EXPECT_EQ(run(), HeadlessHost::kScriptEnded);
    const auto frames = after_help();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(scene_diff(*frames.back(), View{5}), 0);
    EXPECT_EQ(scene_diff(*frames[frames.size() - 2], View{5}), 0);
}

TEST_F(Viewer, NegativeAngleTurnsBack) {
    // From 5 degrees, -7 per frame: -2, -9, -16, ... (in -359..0).
    host.keys("z").keys("a").line("-7").wait(1).wait(2);
    EXPECT_EQ(run(), HeadlessHost::kScriptEnded);
    const auto frames = after_help();
    ASSERT_GE(frames.size(), 3u);
    int k = 1;
    while (k < 20 && scene_diff(*frames.back(), View{5 - 7 * k}) != 0) ++k;
    ASSERT_LT(k, 20) << "the last frame is at no angle 5 - 7k";
    EXPECT_GE(k, 2);
    EXPECT_EQ(scene_diff(*frames[frames.size() - 2], View{5 - 7 * (k - 1)}), 0);
}

TEST_F(Viewer, AxisAndPanelToggle) {
    // With the toroid frozen, each toggle changes only what it owns.
    host.keys("z").keys("a").line("0").keys("x").keys("i").keys("x");
    EXPECT_EQ(run(), HeadlessHost::kScriptEnded);
    const auto frames = after_help();
    ASSERT_GE(frames.size(), 5u);
    const Frame& with_axis = *frames[frames.size() - 4];
    const Frame& no_axis = *frames[frames.size() - 3];
    const Frame& no_panel = *frames[frames.size() - 2];
    const Frame& axis_again = *frames.back();

    View v{5};
    EXPECT_EQ(scene_diff(with_axis, v), 0);
    v.axis = false;
    EXPECT_EQ(scene_diff(no_axis, v), 0);
    EXPECT_NE(scene_diff(with_axis, v), 0);
    EXPECT_TRUE(text_at(no_axis, 500, 10, "Mode   : Eye", 6));

    // Panel off: the panel's corner is the scene's, and no text is left.
    EXPECT_FALSE(text_at(no_panel, 500, 10, "Mode", 6));
    EXPECT_NE(no_panel.at(495, 5), 14);
    const auto page = scene(v);
    long differ = 0;
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x) differ += no_panel.at(x, y) != page->px[y][x];
    EXPECT_EQ(differ, 0);

    v.axis = true;
    EXPECT_EQ(scene_diff(axis_again, v), 0);
    EXPECT_FALSE(text_at(axis_again, 500, 10, "Mode", 6));
}

TEST_F(Viewer, HelpPageOnRequestAndOnUnknownKeys) {
    struct Case {
        const char* name;
        std::function<void(HeadlessHost&)> keys;
    };
    const Case cases[] = {
        {"h", keys("h")},       {"y", keys("y")},         {"Z", keys("Z")},
        {"escape", keys("\x1b")}, {"F1", ext(pc::scan::F1)},        {"Home", ext(pc::scan::Home)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost h;
        h.keys("z").wait(1).wait(2);
        c.keys(h);
        h.wait(1).keys("z");  // leaves the help page once it is on view
        EXPECT_EQ(pc::run_program(&h, [] { return solid::viewer_main(); }),
                  HeadlessHost::kScriptEnded);
        const auto& frames = h.frames();
        size_t help = frames.size();
        for (size_t n = 0; n < frames.size(); ++n)
            if (is_help(frames[n])) help = n;
        ASSERT_LT(help, frames.size());
        ASSERT_GE(help, 1u);
        const Frame& page = frames[help];
        EXPECT_TRUE(shows_ramp(page));  // later help pages show the ramp's colours
        EXPECT_TRUE(text_at(page, 10, 40, " 1 : Change point 1 of axis", 6));
        // Drawn over the page that was put on view; outside the box it stays.
        const Frame& before = frames[help - 1];
        long changed = 0;
        for (int y = 0; y < pc::kPageHeight; ++y)
            for (int x = 0; x < pc::kPageWidth; ++x)
                changed += !in_help_box(x, y) && page.at(x, y) != before.at(x, y);
        EXPECT_EQ(changed, 0);
        // After the key the frames go on.
        EXPECT_FALSE(is_help(h.last_frame()));
        EXPECT_TRUE(text_at(h.last_frame(), 500, 10, "Mode   : Eye", 6));
    }
}

TEST_F(Viewer, AnExtendedKeyLeavesTheHelpPageAndActs) {
    // The help page takes the 0; the scan code waits and moves the eye.
    host.ext(pc::scan::Right);
    EXPECT_EQ(run(), HeadlessHost::kScriptEnded);
    EXPECT_TRUE(shows_row(host.last_frame(), {20, "Eye X  : ", " ", "50"}));

    HeadlessHost again;
    again.keys("zh").ext(pc::scan::Left);
    EXPECT_EQ(pc::run_program(&again, [] { return solid::viewer_main(); }),
              HeadlessHost::kScriptEnded);
    EXPECT_TRUE(shows_row(again.last_frame(), {20, "Eye X  : ", " ", "30"}));
}

TEST_F(Viewer, QuitEndsWithStatusZero) {
    host.keys("zq");
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(host.display_open());

    HeadlessHost alt_f10;  // scan 113 is q's code
    alt_f10.keys("z").ext(pc::scan::AltF10);
    EXPECT_EQ(pc::run_program(&alt_f10, [] { return solid::viewer_main(); }), 0);
}

TEST_F(Viewer, ExtremeValuesKeepTheFramesComing) {
    // A step of 32767, the plane and zoom through zero and the eye far off:
    // the frames go on and the panel tells the values.
    host.keys("z").keys(" ").line("32767").keys("<<<----").ext(pc::scan::PageUp).ext(pc::scan::PageUp).keys("2").ext(pc::scan::Right).ext(pc::scan::Right);
    EXPECT_EQ(run(), HeadlessHost::kScriptEnded);
    const Frame& f = host.last_frame();
    EXPECT_TRUE(shows_row(f, {140, "Step   : ", " ", "32767"}));
    EXPECT_TRUE(shows_row(f, {20, "P2 X   : ", " ", "65664"}));
    EXPECT_TRUE(text_at(f, 500, 60, "Plane  : ", 6));
    EXPECT_TRUE(text_at(f, 570, 60, "-", 6));
}

TEST_F(Viewer, FailedStartShowsTheErrorAndWaitsForAKey) {
    setenv("BGIPATH", "/nonexistent/solidring-test", 1);
    host.keys("k");
    EXPECT_EQ(run(), 1);
    const std::string& out = host.text_output();
    EXPECT_EQ(out.rfind("Graphics error: Driver file RINGGFX.DRV not found", 0), 0u) << out;
    const std::string halt = "\nPress any key to halt:";
    ASSERT_GE(out.size(), halt.size());
    EXPECT_EQ(out.substr(out.size() - halt.size()), halt);
    EXPECT_EQ(out.find('\n'), out.size() - halt.size());  // the message is one line
    EXPECT_TRUE(host.frames().empty());  // no help page
    EXPECT_TRUE(host.script_done());     // the key was read

    HeadlessHost headless;  // a host without a display
    headless.has_display = false;
    setenv("BGIPATH", RING_BIN_DIR, 1);
    EXPECT_EQ(pc::run_program(&headless, [] { return solid::viewer_main(); }), 1);
    EXPECT_EQ(headless.text_output().rfind("Graphics error: No display", 0), 0u)
        << headless.text_output();
}

}  // namespace
