// The text kept beside a page's pixels: what was drawn, where, and what
// covered it since.
#include <string>

#include "pc/page_text.h"
#include "tests/pc/layer_fixture.h"

namespace {

// "kind x,y:text|" for each run, kinds D(rawn), O(verlay), C(onsole).
std::string listing(const pc::PageText& t) {
    std::string out;
    for (int i = 0; i < t.count; ++i) {
        const pc::TextRun& r = t.runs[i];
        out += r.kind == pc::TextKind::Drawn ? 'D' : r.kind == pc::TextKind::Overlay ? 'O' : 'C';
        out += " " + std::to_string(r.x) + "," + std::to_string(r.y) + ":" + std::string(r.s, r.len) + "|";
    }
    return out;
}

}  // namespace

// Each case works on a fresh PageText. Character cells are 8 pixels wide; one wholly off the page
// is dropped and one partly on it stays. So "abcd" at -12 loses its a (-12 to -5) and starts at
// -4, and "abcdef" at 620 ends with c, since d would start at 644.
TEST(PageText, KeepsWhatIsOnThePageAndLosesWhatIsCovered) {
    using pc::TextKind;
    const struct {
        const char* name;
        void (*ops)(pc::PageText*);
        const char* want;
    } cases[] = {
        {"cut_at_the_left", [](pc::PageText* t) { pc::text_draw(t, -12, 5, "abcd", TextKind::Drawn); },
         "D -4,5:bcd|"},
        {"cut_at_the_right", [](pc::PageText* t) { pc::text_draw(t, 620, 0, "abcdef", TextKind::Drawn); },
         "D 620,0:abc|"},
        {"below_the_page", [](pc::PageText* t) { pc::text_draw(t, 0, 350, "gone", TextKind::Drawn); }, ""},
        {"partly_above", [](pc::PageText* t) { pc::text_draw(t, 0, -7, "top", TextKind::Overlay); },
         "O 0,-7:top|"},
        {"one_character_covered",
         [](pc::PageText* t) {
             pc::text_draw(t, 0, 0, "hello", TextKind::Drawn);
             // One covered pixel loses the whole character: x 9 lies in the second cell (8 to 15)
             // and y 7 is its last row. A space takes its place, so the letters after it keep
             // their positions.
             pc::text_cover(t, pc::Rect{9, 7, 1, 1});
         },
         "D 0,0:h llo|"},
        {"all_covered",
         [](pc::PageText* t) {
             pc::text_draw(t, 0, 0, "hello", TextKind::Drawn);
             pc::text_draw(t, 0, 20, "stays", TextKind::Drawn);
             // Five cells fill these 40 by 8 pixels exactly; a run with nothing left goes
             // altogether rather than staying as spaces.
             pc::text_cover(t, pc::Rect{0, 0, 40, 8});
         },
         "D 0,20:stays|"},
        {"cells_make_a_line_and_overwrite",
         [](pc::PageText* t) {
             for (int x = 0; x < 24; x += 8) pc::text_cell(t, x, 8, static_cast<char>('a' + x / 8));
             pc::text_cell(t, 8, 8, ' ');
         },
         "C 0,8:a c|"},
        {"a_cell_over_drawn_text",
         [](pc::PageText* t) {
             pc::text_draw(t, 0, 0, "xyz", TextKind::Drawn);
             pc::text_cell(t, 8, 0, 'Q');
         },
         "D 0,0:x z|C 8,0:Q|"},
    };
    for (const auto& c : cases) {
        pc::PageText t;
        c.ops(&t);
        EXPECT_EQ(listing(t), c.want) << c.name;
    }
    pc::PageText full;
    // Six draws more than there are runs: the count must stop at kTextRuns.
    for (int i = 0; i < pc::kTextRuns + 6; ++i) pc::text_draw(&full, 0, i, "x", TextKind::Drawn);
    EXPECT_EQ(full.count, pc::kTextRuns);
}

// The listings are taken as strings during the run, because later drawing changes the pages' text,
// and are compared once it is over.
TEST_F(LayerTest, PagesKeepTheirOwnTextOnlyWhenAsked) {
    // Typed as 1, 2, backspace, 5, Enter, so the echo left on the page is 15.
    host.keys("12").key(8).keys("5").key(13);
    std::string shown, cleared, redrawn, unkept;
    run([&] {
        start();
        pc::outtextxy(0, 0, "before");  // not asked for yet
        unkept = listing(pc::graph_text(0));
        pc::keep_page_text(true);
        pc::setactivepage(1);
        pc::setvisualpage(0);
        pc::outtextxy(500, 10, "Mode : Eye");  // a frame being drawn
        pc::setvisualpage(1);
        pc::outtextxy(10, 20, "Help");  // over the page on view
        pc::setfillstyle(1, 1);
        // The bar includes its right column, 17, which is the last of the H's cell (10 to 17); the
        // e starts at 18 and stays.
        pc::bar(8, 24, 17, 30);  // over the first letter
        pc::gotoxy(1, 1);
        pc::printf("  Step (1): ");
        float v = 0;
        pc::scanf("%f", &v);  // its echo stays on the page
        shown = listing(pc::graph_text(1));
        pc::setactivepage(0);
        pc::outtextxy(0, 100, "other page");
        pc::setactivepage(1);
        pc::cleardevice();
        // Nothing before the slash means page 1 lost its text, while page 0 keeps its own.
        cleared = listing(pc::graph_text(1)) + "/" + listing(pc::graph_text(0));
        // The page on view cleared and drawn again is a frame, not an overlay.
        pc::outtextxy(0, 0, "frame");
        redrawn = listing(pc::graph_text(1));
        pc::keep_page_text(false);
        return 0;
    });
    EXPECT_EQ(unkept, "");
    EXPECT_EQ(shown, "D 500,10:Mode : Eye|O 10,20: elp|C 0,0:  Step (1): 15|");
    EXPECT_EQ(cleared, "/D 0,100:other page|");
    EXPECT_EQ(redrawn, "D 0,0:frame|");
}
