// The layer's state: where it lives, and the defaults it starts with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "hosts/headless/headless.h"
#include "pc/device.h"
#include "pc/graphics.h"

// The linker's marks around the zero-initialised data.
extern "C" char __bss_start[];
extern "C" char _end[];

namespace {

// An object with a single non-zero default lands in .data, and the program
// file grows by its whole size (the pages, the font): it must stay in .bss.
TEST(DeviceTest, TheStateIsZeroInitialisedAndTakesNoRoomInTheProgramFile) {
    const auto* begin = reinterpret_cast<const char*>(&pc::device());
    const char* end = begin + sizeof(pc::Device);
    EXPECT_GE(begin, __bss_start);
    EXPECT_LE(end, _end);
}

// Colour and fill colour are white from the very start, before any
// graphics, and initgraph makes them white again.
TEST(DeviceTest, DrawingIsWhiteUntilAColourIsSetBeforeGraphicsAndAfterInitgraph) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: device() not yet used
    EXPECT_EXIT(
        {
            pc::line(0, 0, 9, 0);
            pc::bar(0, 2, 3, 4);
            const pc::Page& before = pc::graph_page(0);
            if (before.px[0][9] != 15 || before.px[4][3] != 15) std::exit(1);

            pc::HeadlessHost host;
            const int status = pc::run_program(&host, [] {
                pc::setcolor(3);
                pc::setfillstyle(1, 4);
                int gd = pc::VGA, gm = pc::VGAMED;
                pc::initgraph(&gd, &gm, RING_BIN_DIR);
                if (pc::graphresult() != pc::grOk) return 2;
                pc::line(0, 0, 9, 0);
                pc::bar(0, 2, 3, 4);
                const pc::Page& after = pc::graph_page(0);
                return after.px[0][9] == 15 && after.px[4][3] == 15 ? 0 : 3;
            });
            std::exit(status);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
