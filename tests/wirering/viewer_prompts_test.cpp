// The viewer's help page and prompts, and the pages alternating around them.
#include "tests/wirering/viewer_fixture.h"

namespace viewer_test {

TEST_F(Viewer, HelpPageListsTheKeysOverTheFrameBeforeTheLast) {
    host.wait(1).keys("h").wait(1).keys("x");
    run();
    const size_t f0 = first_drawn();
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
        EXPECT_EQ(shots[f0 + 2].frame->px, shots[f0].frame->px);
        Scene scene;
        scene.turn(3);
        EXPECT_EQ(diff(*shots[f0 + 4].frame, *scene.render()), "");
    }
}

TEST_F(Viewer, PromptsShowTheirValueWithSixDecimals) {
    struct Case {
        const char* keys;
        const char* text;
    };
    const Case cases[] = {{" ", "  Enter new step (10.000000): "},
                          {"a", "  Enter new angle (5.000000): "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        shots.clear();
        host = pc::HeadlessHost();
        host.keys(c.keys).wait(1).line("1");
        run();
        const pc::Frame& prompt = *shots[first_drawn() + 2].frame;
        EXPECT_TRUE(text_at(prompt, 0, 0, c.text, 15));
    }
}

}  // namespace viewer_test
