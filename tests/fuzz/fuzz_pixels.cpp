// Holds the page's turn into 32-bit pixels by byte shuffles to the table
// lookup, on any page, palette (its high bytes too) and row pitch: the same
// pixels, and nothing written between the rows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/isa.h"
#include "pc/pixels.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pc::Page page;
    static std::vector<uint32_t> want, got;
    fuzz::EdgeInput in(data, size);
    uint32_t rgb[16];
    fuzz::palette(in, rgb);
    fuzz::paint(in, &page.px[0][0], pc::kPageWidth, pc::kPageWidth, pc::kPageHeight);
    const size_t stride = pc::kPageWidth + static_cast<size_t>(in.in_range(0, 17, {4}));
    const size_t n = stride * pc::kPageHeight;
    want.resize(n);
    got.resize(n);
    std::memset(want.data(), 0x5A, n * 4);  // between the rows, the same in both
    std::memset(got.data(), 0x5A, n * 4);
    pc::page_to_pixels_portable(page, rgb, want.data(), stride * 4);
    const pc::Isa before = pc::isa();
    pc::use_isa(pc::Isa::avx2);  // the shuffles' path, where the processor has it
    pc::page_to_pixels(page, rgb, got.data(), stride * 4);
    pc::use_isa(before);
    if (std::memcmp(want.data(), got.data(), n * 4) != 0) {
        size_t i = 0;
        while (want[i] == got[i]) ++i;
        std::fprintf(stderr, "pixel (%zu, %zu) differs at a pitch of %zu pixels\n", i % stride, i / stride, stride);
        std::abort();
    }
    return 0;
}
