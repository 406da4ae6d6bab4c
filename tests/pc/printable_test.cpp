// Quoted text from outside: control characters shown as '?', the rest kept.
#include "printable.h"

#include <gtest/gtest.h>

#include <string>

#include "gif_recorder.h"

namespace {

TEST(Printable, ControlCharactersBecomeAQuestionMarkEach) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain.gif", "plain.gif"},
        {"", ""},
        {"\x1b]0;x\a.gif", "?]0;x?.gif"},           // a terminal's title sequence
        {"tab\there\nnew\rline", "tab?here?new?line"},
        {std::string("nul\0byte", 8), "nul?byte"},
        {"del\x7f", "del?"},
        {"\xc2\x9b" "31m", "?31m"},                  // C1 CSI written as UTF-8
        {"\xc2\x80\xc2\x9f", "??"},
        {"caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac", "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac"},  // é, no-break space, €
        {"\xc2", "\xc2"},                            // a lone lead byte stays
        {"\x9b", "\x9b"},                            // not UTF-8: left to the terminal's decoder
    };
    for (const Case& c : cases) EXPECT_EQ(pc::printable(c.in), c.out) << c.out;
}

TEST(Printable, TheRecordingsSummaryQuotesItsFileSafely) {
    pc::RecordSummary s;
    s.path = "\x1b]0;x\a.gif";
    s.frames = 3;
    s.centiseconds = 150;
    s.bytes = 4096;
    EXPECT_EQ(pc::describe(s), "saved ?]0;x?.gif (3 frames, 1.50 s, 4096 bytes)");
    // A long name is said whole, figures and all.
    s.path = std::string(300, 'n') + ".gif";
    EXPECT_EQ(pc::describe(s), "saved " + s.path + " (3 frames, 1.50 s, 4096 bytes)");
}

}  // namespace
