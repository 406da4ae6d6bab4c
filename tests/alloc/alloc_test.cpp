// The frame loops allocate nothing once they run: every operator new of the
// process is counted while a viewer draws 1,000 frames and takes keys.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "hosts/headless/headless.h"
#include "pc/keys.h"
#include "tools/programs.h"

namespace {

std::atomic<long> allocations{0};

struct Window {
    long first = 10, last = 1010;
    long at_first = -1, at_last = -1;
};

void count_frames(const pc::Page&, const uint32_t*, long number, void* ctx) {
    auto* w = static_cast<Window*>(ctx);
    if (number == w->first) w->at_first = allocations.load();
    if (number == w->last) w->at_last = allocations.load();
}

// A script that keeps changing the view: moves of each point, plane, zoom,
// stereo and panel toggles, and an angle typed at the prompt.
void busy_script(pc::HeadlessHost* host, const char* zoom_keys) {
    host->wait(5);
    for (int round = 0; round < 20; ++round) {
        host->keys("1").ext(pc::scan::Right).wait(5).ext(pc::scan::Down).keys("2").ext(pc::scan::PageUp).wait(5);
        host->keys("e").ext(pc::scan::Left).keys("<>").keys(zoom_keys).keys("i").wait(5).keys("i");
        host->keys("a").line(round % 2 ? "7" : "-3").wait(5);
    }
    host->wait(1000);
}

template <class Viewer>
long allocations_over_frames(const char* zoom_keys, Viewer viewer) {
    setenv("BGIPATH", RING_BIN_DIR, 1);
    pc::HeadlessHost host;
    host.keep_frames(0);
    Window w;
    host.on_frame(count_frames, &w);
    host.limit_frames(w.last + 1);
    busy_script(&host, zoom_keys);
    pc::run_program(&host, viewer);
    EXPECT_GE(host.shown(), w.last + 1);
    EXPECT_GE(w.at_first, 0);
    return w.at_last - w.at_first;
}

}  // namespace

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

class FrameLoop : public ::testing::TestWithParam<const pc::Program*> {};

TEST_P(FrameLoop, AllocatesNothing) {
    const pc::Program& p = *GetParam();
    EXPECT_EQ(allocations_over_frames(p.busy_keys, [&p] { return p.main(p); }), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, FrameLoop, ::testing::ValuesIn(ring::programs().begin(), ring::programs().end()),
                         [](const auto& p) { return ring::camel_case(p.param->name); });

TEST(FrameLoop, TheCounterSeesAllocations) {
    const long before = allocations.load();
    int* volatile p = new int(3);  // volatile: the pair may not be elided
    delete p;
    EXPECT_EQ(allocations.load() - before, 1);
}
