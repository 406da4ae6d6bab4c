// Console text and line input, in text mode and on the page on view.
#include <cmath>
#include <cstring>

#include "pc/font.h"
#include "tests/pc/layer_fixture.h"

namespace {

// True when text in colour fg on colour bg stands in 8 x 8 cells at (x, y).
bool cells_read(const pc::Frame& f, int x, int y, const char* text, uint8_t fg, uint8_t bg) {
    // Every pixel of each cell is compared, paper as well as ink, so stray dots left around a
    // glyph fail the check too.
    const pc::Font& font = pc::builtin_font();
    for (int i = 0; text[i] != '\0'; ++i)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                // Bit 0x80 is the leftmost pixel of a glyph row, so col 0 tests 0x80 and col 7
                // tests 0x01. The cast keeps characters above 127 from becoming negative indexes
                // where char is signed.
                const bool ink = font.glyph[static_cast<unsigned char>(text[i])][row] & (0x80 >> col);
                if (f.at(x + 8 * i + col, y + row) != (ink ? fg : bg)) return false;
            }
    return true;
}

}  // namespace

// Blanks before the number are skipped and whatever follows it is ignored. An exponent counts only
// with digits after it, so "4e" reads as 4. "1e50" is refused because it exceeds the largest
// float, about 3.4e38, and must not turn into infinity.
TEST(ParseFloat, ReadsALeadingNumberOrNothing) {
    const struct {
        const char* line;
        bool ok;
        float value;
    } cases[] = {
        {"25", true, 25},       {"  -7.5", true, -7.5f}, {"+3", true, 3},      {".5", true, 0.5f},
        {"5.", true, 5},        {"1e3", true, 1000},     {"2E-1x", true, 0.2f}, {"12abc", true, 12},
        {"4e", true, 4},        {"\t 0", true, 0},       {"abc", false, 0},    {"", false, 0},
        {"-", false, 0},        {".", false, 0},         {"e5", false, 0},     {"inf", false, 0},
        {"nan", false, 0},      {"1e50", false, 0},      {"-1e39", false, 0},  {"x12", false, 0},
    };
    for (const auto& c : cases) {
        // 99 is no case's value, so finding it afterwards proves that a refused line leaves the
        // output untouched.
        float v = 99;
        EXPECT_EQ(pc::parse_float(c.line, &v), c.ok) << c.line;
        EXPECT_EQ(v, c.ok ? c.value : 99.0f) << c.line;
    }
}

// The cases sit on both edges of the range: 32767 and -32768 are read, and one step further either
// way is refused rather than wrapped. "12.9" stops at the point and gives 12.
TEST(ParseInt16, RefusesWhatDoesNotFit) {
    const struct {
        const char* line;
        bool ok;
        int value;
    } cases[] = {
        {"25", true, 25},         {"-32768", true, -32768}, {"32767", true, 32767}, {" +4", true, 4},
        {"12.9", true, 12},       {"32768", false, 0},      {"-32769", false, 0},   {"99999999999", false, 0},
        {"abc", false, 0},        {"", false, 0},           {"-", false, 0},
    };
    for (const auto& c : cases) {
        int16_t v = 99;
        EXPECT_EQ(pc::parse_int16(c.line, &v), c.ok) << c.line;
        EXPECT_EQ(v, c.ok ? c.value : 99) << c.line;
    }
}

TEST_F(LayerTest, TextModeWritesToTheTerminalAndEndOfInputDoesNotHang) {
    // One key is scripted for two getch calls, so the second has to return -1 instead of waiting.
    host.keys("k");
    std::vector<int> keys;
    run([&] {
        pc::printf("Graphics error: %s\n", "x");
        pc::printf("Press any key to halt:");
        keys.push_back(pc::getch());
        keys.push_back(pc::getch());  // nothing left: end of input
        return 0;
    });
    EXPECT_EQ(host.text_output(), "Graphics error: x\nPress any key to halt:");
    EXPECT_EQ(keys, (std::vector<int>{'k', -1}));
}

TEST_F(LayerTest, PromptReadsANumberWithEchoOnThePageOnView) {
    host.keys("25");  // the script ends while the line is still open
    float angle = 5;
    run([&] {
        start();
        pc::setvisualpage(0);
        pc::gotoxy(1, 1);
        pc::printf("  Enter new angle (%f): ", angle);
        pc::scanf("%f", &angle);
        return 0;
    });
    // The line was never ended with Enter, so the 25 typed is echoed but not stored.
    EXPECT_EQ(angle, 5.0f);
    // The last frame shown while waiting holds the prompt and the echo.
    const pc::Frame& f = host.last_frame();
    // gotoxy counts from 1, so (1, 1) is the cell at pixel (0, 0). %f prints six decimals, hence
    // 5.000000 before the echoed 25.
    EXPECT_TRUE(cells_read(f, 0, 0, "  Enter new angle (5.000000): 25", 15, 0));
}

TEST_F(LayerTest, PromptInputCases) {
    struct Case {
        const char* name;
        std::vector<int> typed;
        float want;
    };
    // 13 is the Enter key, which ends the line.
    auto line = [](std::string s) {
        std::vector<int> v(s.begin(), s.end());
        v.push_back(13);
        return v;
    };
    // The variable starts at 7, so a wanted 7 means the input was refused. In backspace_edits, 1 2
    // 8 5 erases the 2 and leaves "15".
    std::vector<Case> cases = {
        {"number", line("2.5"), 2.5f},
        {"not_a_number", line("abc"), 7.0f},
        {"out_of_range", line("1e99"), 7.0f},
        {"empty_lines_skipped", {13, ' ', 13, '4', 13}, 4.0f},
        {"backspace_edits", {'1', '2', 8, '5', 13}, 15.0f},
        {"backspace_past_start", {8, 8, '3', 13}, 3.0f},
        {"extended_keys_type_nothing", {0, 75, '6', 13}, 6.0f},
        {"rest_of_line_dropped", line("8 9"), 8.0f},
    };
    for (const Case& c : cases) {
        // A fresh host for each case keeps keys left unread by one from reaching the next.
        pc::HeadlessHost h;
        for (size_t i = 0; i < c.typed.size(); ++i) {
            if (c.typed[i] == 0) {
                // A 0 in typed marks an extended key, and the element after it is its code. Both
                // are consumed here, so a 0 must never come last in a case.
                h.ext(static_cast<uint8_t>(c.typed[++i]));
            } else {
                h.key(static_cast<uint8_t>(c.typed[i]));
            }
        }
        float v = 7;
        pc::run_program(&h, [&] {
            start();
            pc::scanf("%f", &v);
            return 0;
        });
        EXPECT_EQ(v, c.want) << c.name;
    }
}

TEST_F(LayerTest, BackspaceClearsTheEchoedCell) {
    host.keys("12").key(8);
    float v = 0;
    run([&] {
        start();
        pc::gotoxy(3, 2);
        pc::scanf("%f", &v);
        return 0;
    });
    // The script ran out while waiting: the line was never finished.
    const pc::Frame& f = host.last_frame();
    // gotoxy(3, 2) starts at pixel ((3 - 1) * 8, (2 - 1) * 8) = (16, 8). The blank in "1 " demands
    // that the erased 2 is background again.
    EXPECT_TRUE(cells_read(f, 16, 8, "1 ", 15, 0));
    EXPECT_EQ(v, 0.0f);
}

TEST_F(LayerTest, IntPromptAndEndOfInputInTextMode) {
    // 40000 is above 32767 and is refused, yet its whole line is used up, so the second scanf
    // begins at -300.
    host.line("40000").line("-300");
    int16_t step = 10;
    run([&] {
        start();
        pc::scanf("%d", &step);  // out of range: unchanged
        EXPECT_EQ(step, 10);
        pc::scanf("%d", &step);
        return 0;
    });
    EXPECT_EQ(step, -300);

    // This program never calls start(), so scanf meets the end of input in text mode. It must
    // return and leave v at 1.
    pc::HeadlessHost empty;
    float v = 1;
    pc::run_program(&empty, [&] { return pc::scanf("%f", &v); });
    EXPECT_EQ(v, 1.0f);
}
