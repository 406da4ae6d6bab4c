// The viewer's keys: typed ahead, each command's effect on the next frame,
// keys without a command, quitting, and F1.
#include "tests/wirering/viewer_fixture.h"

namespace viewer_test {

// One more frame is checked than keys are sent: frame 0 is drawn before a key takes effect and
// shows the starting 40, then M, M and the right arrow add 10 each, giving 50, 60 and 70. If the
// viewer drained the waiting keys at once, frame 1 would already show 70.
TEST_F(Viewer, KeysTypedAheadAreCarriedOutOnePerFrameInOrder) {
    host.keys("MM").ext(pc::scan::Right);
    run();
    EXPECT_TRUE(panel_row(drawn(0), 20, "Eye X  : ", " ", "40"));
    EXPECT_TRUE(panel_row(drawn(1), 20, "Eye X  : ", " ", "50"));
    EXPECT_TRUE(panel_row(drawn(2), 20, "Eye X  : ", " ", "60"));
    EXPECT_TRUE(panel_row(drawn(3), 20, "Eye X  : ", " ", "70"));
}

struct Row {
    // Rows 20, 30 and 40 hold X, Y and Z of whichever of eye, point 1 and point 2 is selected, so
    // the label has to name the right one too.
    int y;
    const char* label;        // or a whole line of text
    // The sign is kept apart from the digits because the panel has a place of its own for it: " "
    // for zero and above, "-" below.
    const char* sign = nullptr;  // null: label is the whole line
    const char* digits = nullptr;
};

struct CommandCase {
    // GoogleTest makes this part of the test's name, so it must be unique within the list and free
    // of spaces and punctuation; hence "capitalQIsPageDown".
    const char* name;
    // A plain function pointer, so the lambdas in the list can't capture anything. It queues input
    // on the host, which run() then plays.
    void (*script)(pc::HeadlessHost&);
    std::vector<Row> rows;  // in the last frame
    bool help = false;      // whether a help page shows on the way
};

// Viewer supplies the host and run(), the interface supplies GetParam(). GoogleTest builds a new
// fixture for each case, so a case starts from the initial settings and not from what the previous
// one left.
class Command : public Viewer, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Command, ShowsItsEffectInTheNextFrame) {
    const CommandCase& c = GetParam();
    c.script(host);
    // This status means the script ran out while the viewer was still going, so a command that
    // ended the program would fail here.
    EXPECT_EQ(run(), pc::HeadlessHost::kScriptEnded);
    const pc::Frame& f = last();
    // A script that opens the help page must also close it, since the rows are compared in the
    // last frame.
    EXPECT_FALSE(shows_help(f));
    // Rows a case doesn't list go unchecked, so a side effect on another setting is noticed only
    // where a case names its row.
    for (const Row& r : c.rows) {
        if (r.sign == nullptr)
            EXPECT_TRUE(text_at(f, 500, r.y, r.label, 10)) << r.label;
        else
            EXPECT_TRUE(panel_row(f, r.y, r.label, r.sign, r.digits))
                << r.label << r.sign << r.digits;
    }
    // Compared both ways: a command that wrongly brings up the help page fails just as a missing
    // page does.
    EXPECT_EQ(help_frames() > 0, c.help);
}

// The expected values follow from the starting ones: eye (40, 50, -140), plane 100, zoom 80, eye
// distance 10, step 10. Nine z's give 80 - 90 = -10, and a step of 2.5 moves the eye to 42.5,
// shown as 42. In pointAtInfinity two steps of 3e38 pass the largest float, about 3.4e38. In
// eyeDistanceOnlyInStereo d and D would cancel out, so it is F10 that would leave 11 if it worked
// outside stereo. The last two cases differ in the key that closes the help page: ">" is used up,
// a cursor key still moves.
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

struct KeyCase {
    const char* name;
    // An int rather than a byte, so that the sign can tell the two kinds apart: 27 is typed as
    // Escape, -59 is sent as extended key 59, which is F1.
    int code;  // a plain code, or -scan for an extended key
};

class KeyWithoutCommand : public Viewer, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyWithoutCommand, ShowsTheHelpPage) {
    const KeyCase& c = GetParam();
    if (c.code < 0)
        host.ext(static_cast<uint8_t>(-c.code));
    else
        host.key(static_cast<uint8_t>(c.code));
    // The x leaves the page. It has no command either, yet must not open a second page, because
    // the key that closes help is used up.
    host.wait(1).keys("x");
    run();
    // Zero would mean the key was ignored, two that the closing x had opened the page again.
    EXPECT_EQ(help_frames(), 1);
}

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
    // 0 when the program ended by itself, kScriptEnded when it was still running as the input ran
    // out.
    int status;
};

class Quit : public Viewer, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(Quit, OnlyLowerCaseQAndItsExtendedTwinEndTheProgram) {
    GetParam().script(host);
    EXPECT_EQ(run(), GetParam().status);
    // Checked for both outcomes: the display has to be closed even when the script ends first.
    EXPECT_FALSE(host.display_open());
}

// Capital Q is the page-down command, so its script runs out instead of quitting.
INSTANTIATE_TEST_SUITE_P(
    Keys, Quit,
    ::testing::Values(QuitCase{"q", [](H& h) { h.keys("q"); }, 0},
                      QuitCase{"altF10", [](H& h) { h.ext(pc::scan::AltF10); }, 0},
                      QuitCase{"capitalQ", [](H& h) { h.keys("Q"); }, H::kScriptEnded},
                      QuitCase{"keysAfterQAreNotRead", [](H& h) { h.keys("qh"); }, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Unlike x, F1 is not used up by closing the page: it is then carried out as a key of its own and
// opens the page anew, which makes two help frames.
TEST_F(Viewer, FOneClosesTheHelpPageAndOpensItAgain) {
    host.keys("h").wait(1).ext(pc::scan::F1).wait(1).keys("x");
    run();
    EXPECT_EQ(help_frames(), 2);
    // The count alone wouldn't prove it. If F1 merely closed the page, the x would open the second
    // one and the count would still be 2, but the run would then end with help in view.
    EXPECT_FALSE(shows_help(last()));
}

}  // namespace viewer_test
