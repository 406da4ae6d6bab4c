// The message window's text, broken into lines that fit on a screen.
#include "hosts/window/message_box.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageBox, LinesAreBrokenAtSpacesToFit) {
    struct Case {
        std::string in;
        size_t columns;
        std::string out;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"", 10, ""},
        {"one two three four", 10, "one two\nthree four"},
        {"one two three\nfour five six seven", 9, "one two\nthree\nfour five\nsix seven"},
        {"exactly10c", 10, "exactly10c"},
        // A word longer than a line (a path) is broken where it reaches the end.
        {"in /a/very/long/path/name here", 10, "in\n/a/very/lo\nng/path/na\nme here"},
        {"ends with a newline\n", 30, "ends with a newline\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::wrap_lines(c.in, c.columns), c.out) << c.in;
}

}  // namespace
