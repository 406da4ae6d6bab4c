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

TEST(Printable, ALongValueIsCutAtACharacter) {
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    };
    const Case cases[] = {
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcdef..."},
        {"a\x1b" "cdefg", 3, "a?c..."},
        {"abcde\xc3\xa9", 6, "abcde..."},       // not half of the é
        {"abcdef\xc3\xa9", 6, "abcdef..."},
        {"\xe2\x82\xac\xe2\x82\xac", 4, "\xe2\x82\xac..."},
        {std::string(1000000, 'x'), 60, std::string(60, 'x') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::printable(c.in, c.max), c.out) << c.out.substr(0, 80);
}

}  // namespace
