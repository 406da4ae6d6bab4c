// Turning a page into 32-bit pixels: the fast path gives what the table gives.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pc/pixels.h"

TEST(Pixels, FastPathMatchesTheTableForEveryColourAndPitch) {
    static pc::Page page;
    std::mt19937 rng(3);
    for (auto& row : page.px)
        for (uint8_t& p : row) p = static_cast<uint8_t>(rng() & 15);
    uint32_t rgb[16];
    for (uint32_t& c : rgb) c = rng() & 0xFFFFFF;
    rgb[5] = 0x123456;
    // The pitch is in bytes: the second one leaves 16 spare pixels after each row.
    for (size_t pitch : {size_t(640 * 4), size_t(640 * 4 + 64)}) {
        // Both buffers start as 1 throughout, so a write into the spare pixels by just one of the
        // two paths shows as a difference.
        std::vector<uint32_t> fast(pitch / 4 * 350, 1), table(pitch / 4 * 350, 1);
        pc::page_to_pixels(page, rgb, fast.data(), pitch);
        pc::page_to_pixels_portable(page, rgb, table.data(), pitch);
        EXPECT_EQ(fast, table);
    }
    std::vector<uint32_t> out(640 * 350);
    page.px[7][9] = 5;
    pc::page_to_pixels(page, rgb, out.data(), 640 * 4);
    // The table entry has a zero top byte; the pixel comes out with 0xFF there.
    EXPECT_EQ(out[7 * 640 + 9], 0xFF123456u);
}
