// The window's present path alone: the page scaled through its palette into
// a window-sized buffer, each filter at each size, beside the floor of the
// same run: memset and memcpy of the same picture bytes at the same pitch;
// and the comparison that finds what a present has to redraw.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/isa_context.h"
#include "hosts/scaler/scaler.h"
#include "pc/page_changes.h"

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{640, 480}, {960, 720}, {1920, 1080}, {3840, 2160}};

const pc::Page& test_page() {
    static pc::Page page;
    static bool made = false;
    if (!made) {
        std::mt19937 rng(11);
        for (auto& row : page.px)
            for (uint8_t& p : row) p = static_cast<uint8_t>(rng() & 15);
        made = true;
    }
    return page;
}

constexpr uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Window {
    pc::ScalePlan plan;
    std::vector<uint32_t> px;
    size_t pitch;
    uint32_t* picture;
    Window(pc::Filter filter, Size s)
        : plan(pc::make_scale_plan(filter, s.w, s.h)), px(size_t(s.w) * s.h), pitch(size_t(s.w) * 4) {
        picture = px.data() + size_t(plan.picture.y) * s.w + plan.picture.x;
    }
    int64_t bytes() const { return int64_t(plan.picture.w) * plan.picture.h * 4; }
};

void scale(benchmark::State& state, pc::Filter filter, Size s, bool portable) {
    Window win(filter, s);
    for (auto _ : state) {
        if (portable)
            pc::scale_picture_portable(win.plan, test_page(), kRgb, win.picture, win.pitch);
        else
            pc::scale_picture(win.plan, test_page(), kRgb, win.picture, win.pitch);
        benchmark::DoNotOptimize(win.px.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * win.bytes());
}

// The floor: the picture's rows written (memset) or copied (memcpy) as they
// are, sharp's picture rectangle (the largest 4:3 one).
void floor(benchmark::State& state, Size s, bool copy) {
    Window win(pc::Filter::Sharp, s);
    std::vector<uint32_t> from(win.px.size(), 0x123456);
    const size_t row = size_t(win.plan.picture.w) * 4;
    for (auto _ : state) {
        auto* out = reinterpret_cast<uint8_t*>(win.picture);
        const auto* in = reinterpret_cast<const uint8_t*>(from.data());
        for (int y = 0; y < win.plan.picture.h; ++y, out += win.pitch, in += win.pitch) {
            if (copy)
                std::memcpy(out, in, row);
            else
                std::memset(out, y & 0xFF, row);
        }
        benchmark::DoNotOptimize(win.px.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * win.bytes());
}

// What a present compares to find the part to redraw: the same page again
// (every row compared), or pages that differ everywhere in turn (every
// row's ends found and kept).
void changes(benchmark::State& state, bool everywhere) {
    static pc::Page other;
    other = test_page();
    for (auto& row : other.px)
        for (uint8_t& p : row) p ^= 1;
    pc::PageChanges c;
    c.next(test_page(), kRgb);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const pc::Rect r = c.next(everywhere && flip ? other : test_page(), kRgb);
        benchmark::DoNotOptimize(r);
    }
}

const int registered = [] {
    benchmark::RegisterBenchmark("PageChanges_same", changes, false);
    benchmark::RegisterBenchmark("PageChanges_everywhere", changes, true);
    for (Size s : kSizes) {
        const std::string at = "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
        benchmark::RegisterBenchmark(("Floor_memset" + at).c_str(), floor, s, false);
        benchmark::RegisterBenchmark(("Floor_memcpy" + at).c_str(), floor, s, true);
        for (auto [filter, name] : {std::pair{pc::Filter::Sharp, "Sharp"}, std::pair{pc::Filter::Nearest, "Nearest"},
                                    std::pair{pc::Filter::Integer, "Integer"}}) {
            benchmark::RegisterBenchmark((std::string(name) + at).c_str(), scale, filter, s, false);
            benchmark::RegisterBenchmark((std::string(name) + "_portable" + at).c_str(), scale, filter, s, true);
        }
    }
    return 0;
}();

}  // namespace
