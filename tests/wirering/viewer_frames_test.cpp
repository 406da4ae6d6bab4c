// The viewer's frames: its start, the toroid turning, the scenes that
// commands leave, the colours, and a toroid gone non-finite.
#include "tests/wirering/viewer_fixture.h"

namespace viewer_test {

// The scenes below start from the viewer's own start-up: here that start-up
// is held to the values a user meets first.
TEST_F(Viewer, StartGivesEveryValueItsInitialValue) {
    for (const wire::Settings settings : {kWirering, kWireringB}) {
        SCOPED_TRACE(settings.sections);
        // The state comes from wire::start alone, before any frame is drawn or key read, so each
        // value is seen as set and not as the loop later leaves it.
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
        // Points 0, 2 and 4 are tips and the odd ones lie at the origin; point i belongs to axis i
        // / 2, so point 2 is (0, 100, 0) on the plus cross and (0, -100, 0) on the minus cross.
        // number is the index of the last point, so the plus cross ends at 5 and the minus cross
        // has one more origin point at 6.
        for (int i = 0; i <= 6; ++i) {
            const float tip = i == 0 || i == 2 || i == 4 ? 100.0f : 0.0f;
            // Reading k = 0 to 2 from here walks x, y and z, which relies on the three floats
            // lying next to each other in the vector.
            const float* plus = &s->kreuzp.point[i].p.x;
            const float* minus = &s->kreuzm.point[i].p.x;
            for (int k = 0; k < 3; ++k) {
                if (i <= 5) {
                    EXPECT_EQ(plus[k], k == i / 2 ? tip : 0.0f) << i << " " << k;
                }
                // For i = 6, i / 2 is 3 and matches no axis, so all three coordinates must be 0.
                // Where tip is 0 the expected value is -0.0f, which compares equal to 0.0f.
                EXPECT_EQ(minus[k], k == i / 2 && i < 6 ? -tip : 0.0f) << i << " " << k;
            }
            if (i <= 5) {
                EXPECT_EQ(s->kreuzp.point[i].c, wire::kPenCrossPlus);
            }
            EXPECT_EQ(s->kreuzm.point[i].c, wire::kPenCrossMinus);
        }
        // Again the last index, not a count: 124 means 125 points.
        EXPECT_EQ(s->obj[0].number, settings.sections == 6 ? 124 : 466) << "the toroid in buffer 0";
        EXPECT_STREQ(s->str_eyez, "Eye Z  : ");
        EXPECT_STREQ(s->str_p1x, "P1 X   : ");
        EXPECT_STREQ(s->str_p2y, "P2 Y   : ");
    }
}

TEST_F(Viewer, FirstFrameIsTheToroidTurnedOnceWithCrossesAxisAndPanel) {
    host.keys("q");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(host.text_output(), "");
    const pc::Frame& f = last();
    // Comparing addresses shows that the last shot is also the first drawn one, so q ended the
    // loop after a single drawn frame.
    ASSERT_EQ(&f, &drawn(0));

    Scene scene;
    // The unturned scene has to differ first; otherwise the match after the turn could not tell
    // whether the viewer had turned the toroid.
    EXPECT_NE(diff(f, *scene.render()), "") << "the toroid must be turned before it is drawn";
    scene.turn();
    EXPECT_EQ(diff(f, *scene.render()), "");

    // Independent of the projection code: the known pixels of the start view.
    EXPECT_EQ(f.at(428, 210), 6) << "tip of the positive x half-axis";
    EXPECT_EQ(f.at(154, 210), 7) << "tip of the negative x half-axis";
    EXPECT_EQ(f.at(187, 283), 5) << "P1";
    EXPECT_EQ(f.at(469, 32), 5) << "P2";
    // drawing_has stops short of x = 495 because the panel's text is colour 10 too and would
    // satisfy this check without a toroid.
    EXPECT_TRUE(drawing_has(f, 10));
    EXPECT_EQ(f.at(495, 5), 12);
    EXPECT_EQ(f.at(632, 155), 12);
    EXPECT_TRUE(text_at(f, 500, 10, "Mode   : Eye", 10));
    EXPECT_TRUE(panel_row(f, 20, "Eye X  : ", " ", "40"));
    EXPECT_TRUE(panel_row(f, 30, "Eye Y  : ", " ", "50"));
    // The sign has a cell of its own at x = 570, so -140 is checked as a minus followed by 140.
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
    // Scaled from 63 to 255, 10 becomes 40 (0x28) and 30 becomes 121 (0x79).
    EXPECT_EQ(f.rgb[2], 0x287928u);
    EXPECT_EQ(f.rgb[0], 0x000000u);
}

TEST_F(Viewer, ToroidTurnsEveryFrameWhileCrossesAndAxisStayStill) {
    host.wait(3);
    EXPECT_EQ(run(), pc::HeadlessHost::kScriptEnded);
    // One scene serves all four frames, so its turns add up: frame k is compared after k + 1
    // turns, with float rounding accumulated turn by turn as well.
    Scene scene;
    for (size_t k = 0; k < 4; ++k) {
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
    // The six-section scene must not match, which proves that the settings passed to run decide
    // the toroid.
    Scene six(kWirering);
    six.turn();
    EXPECT_NE(diff(last(), *six.render()), "");
}

// One row of the table below. The follow function must leave the scene as it stands at the chosen
// frame: without a prompt or reset, frame n has had n + 1 turns, since frame 0 is already turned
// once.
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
    // The scripts in the table hold no q, so the run stops when the script runs out and its status
    // is not checked.
    run();
    Scene scene;
    c.follow(scene);
    EXPECT_EQ(diff(drawn(c.frame), *scene.render()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Follow,
    ::testing::Values(
        SceneCase{"eyeMoveKeepsRotationAndAxis", [](H& h) { h.ext(pc::scan::Right); }, 1,
                  [](Scene& s) {
                      s.turn(2);
                      s.augen.x += 10;
                  }},
        SceneCase{"axisPointTurnsTheToroidAboutTheNewAxisFromTheNextFrame",
                  [](H& h) { h.keys("1").ext(pc::scan::Right); }, 2,
                  [](Scene& s) {
                      s.turn(2);
                      s.mode = 1;
                      s.p1.x += 10;
                      // The matrix must be rebuilt after P1 moves and before the next turn,
                      // because turn only reads rotmat. The two earlier turns keep the old axis.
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
                      s.mode = 1;
                      s.p1.x += 10;
                      s.new_axis();
                      // Only one turn although this is frame 3: the reset discards the earlier
                      // ones, while the matrix built from the moved P1 stays.
                      s.turn();
                  }},
        // The prompt shows the hidden page, still blank, in between.
        SceneCase{"angleFromThePrompt", [](H& h) { h.keys("a").line("25"); }, 2,
                  [](Scene& s) {
                      // Two turns in all, not three, because the prompt's blank page takes up
                      // frame 1.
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
                      s.info = 0;
                  }},
        SceneCase{"zoomAndPlane", [](H& h) { h.keys("Z<"); }, 2,
                  [](Scene& s) {
                      s.turn(3);
                      // Adding to the start value repeats the float rounding: 0.8f + 0.1f gives
                      // about 0.90000004, which is not 0.9f.
                      s.zoom += 0.1f;
                      s.f -= 10;
                  }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Viewer, StereoAndCrossSwitchesChooseTheColours) {
    host.keys("+").wait(1).keys("#");
    run();
    const pc::Frame& stereo = drawn(1);
    const pc::Frame& bare = drawn(2);
    // These are the colours of the plain view's axis, crosses and toroid; stereo replaces them all
    // with the pair 2 and 4.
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
    // Space asks for a new step, and the letters move the chosen point by it. P2 is now at the
    // origin; for P1, 40 with M takes x from -40 to 0 and 20 with P takes y from -20 to 0.
    host.keys(" ").line("40").keys("1M").keys(" ").line("20").keys("P");
    // 50 with Q takes z from -50 to 0. Only then can the tiny step count: subtracted from a y of
    // -20 it would be lost in rounding, but from 0 it leaves -1e-30.
    host.keys(" ").line("50").keys("Q").keys(" ").line("1e-30").keys("H");
    host.wait(20).keys("#");  // still reading keys
    // A step of 1 takes y from -1e-30 to -1 in float, giving a usable axis. The reset is needed as
    // well, since NaN coordinates stay NaN under any matrix.
    host.keys(" ").line("1").keys("H").keys("r");
    EXPECT_EQ(run(), pc::HeadlessHost::kScriptEnded);

    Scene scene;
    scene.mode = 1;
    scene.step = 1;
    scene.crosson = 0;
    scene.p1 = {0, -1, 0, 1};
    scene.p2 = {0, 0, 0, 1};
    scene.new_axis();
    // One turn is enough, as the last frame follows directly on the reset.
    scene.turn();
    EXPECT_EQ(diff(last(), *scene.render()), "");

    // Before the fix nothing of the toroid was drawn, while the rest was.
    const pc::Frame& lost = *shots[shots.size() - 6].frame;
    EXPECT_FALSE(drawing_has(lost, 10));
    // This shot is from before # took effect, so the positive cross is still drawn.
    EXPECT_TRUE(drawing_has(lost, 6));
    // P1's y is -1e-30 here: the digits round to 0 but the sign cell keeps the minus.
    EXPECT_TRUE(panel_row(lost, 30, "P1 Y   : ", "-", "0"));
}

}  // namespace viewer_test
