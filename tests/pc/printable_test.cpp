// Quoted text from outside: control characters shown as '?', the rest kept.
#include "pc/printable.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
