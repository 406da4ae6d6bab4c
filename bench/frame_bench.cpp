// One whole frame of each viewer on the headless host, with and without the
// conversion to 32-bit pixels that a window does, and with a recording
// running (the frame loop's part: handing the page to the encoder), beside
// the floor: clearing a page and converting one page.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "gif_recorder.h"
#include "headless.h"
#include "keys.h"
#include "pixels.h"
#include "solidring/viewer.h"
#include "wirering/viewer.h"

namespace {

alignas(64) uint32_t screen[pc::kPageWidth * pc::kPageHeight];

struct Run {
    benchmark::State* state;
    pc::HeadlessHost* host;
    long skip;  // frames of the start-up scene before timing begins
    bool convert;
    pc::GifRecorder* recorder = nullptr;
    bool done = false;
};

// Each frame shown is one iteration; when the benchmark has enough, the
// host ends the program at its next look at the keys.
void on_frame(const pc::Page& page, const uint32_t* rgb, long number, void* ctx) {
    auto* run = static_cast<Run*>(ctx);
    if (run->convert) {
        pc::page_to_pixels(page, rgb, screen, pc::kPageWidth * 4);
        benchmark::DoNotOptimize(screen[0]);
    }
    // Stamped as frames of a 70 Hz display, as the window would show them.
    if (run->recorder != nullptr) run->recorder->frame(page, rgb, number / 70.0);
    if (number < run->skip || run->done) return;
    if (!run->state->KeepRunning()) {
        run->done = true;
        run->host->limit_frames(0);
    }
}

template <class Script, class Viewer>
void frames(benchmark::State& state, Script script, long skip, bool convert, Viewer viewer,
            bool record = false) {
    setenv("BGIPATH", RING_BIN_DIR, 1);
    pc::HeadlessHost host;
    host.keep_frames(0);
    Run run{&state, &host, skip, convert};
    std::unique_ptr<pc::GifRecorder> recorder;
    std::string path = "/tmp/frame_bench-XXXXXX";
    if (record) {
        const int fd = mkstemp(path.data());
        if (fd < 0) return state.SkipWithError("no temporary file");
        recorder = std::make_unique<pc::GifRecorder>(fd, path, size_t{1} << 30);
        run.recorder = recorder.get();
    }
    host.on_frame(on_frame, &run);
    script(host);
    host.wait(1 << 30);
    pc::run_program(&host, viewer);
    if (recorder != nullptr) {
        const pc::RecordSummary s = recorder->stop(host.shown() / 70.0);
        unlink(path.c_str());
        if (!s.stopped_by.empty()) return state.SkipWithError(s.stopped_by.c_str());
        // Pages the encoder was behind on and that were on view less than 0.02 s.
        state.counters["dropped"] = static_cast<double>(s.dropped);
        state.counters["waits"] = static_cast<double>(s.waits);
    }
}

auto wire_vga = [] { return wire::viewer_main({9, 6}); };
auto wire_ega = [] { return wire::viewer_main({3, 12}); };
auto solid = [] { return solid::viewer_main(); };

void none(pc::HeadlessHost&) {}
void stereo(pc::HeadlessHost& h) { h.keys("+"); }
void leave_help(pc::HeadlessHost& h) { h.keys(" "); }
// P1 and P2 far out with a large step: the toroid swings far about them and
// the depth keys span millions.
void far_axis(pc::HeadlessHost& h) {
    h.keys(" ").keys(" ").line("30000").keys("1");
    for (int i = 0; i < 30; ++i) h.ext(pc::scan::Right);
    h.keys("2");
    for (int i = 0; i < 30; ++i) h.ext(pc::scan::PageDown);
}

void BM_Wirering(benchmark::State& s) { frames(s, none, 2, false, wire_vga); }
void BM_WireringScreen(benchmark::State& s) { frames(s, none, 2, true, wire_vga); }
void BM_WireringStereo(benchmark::State& s) { frames(s, stereo, 3, false, wire_vga); }
void BM_WireringStereoScreen(benchmark::State& s) { frames(s, stereo, 3, true, wire_vga); }
void BM_WireringB(benchmark::State& s) { frames(s, none, 2, false, wire_ega); }
void BM_WireringBScreen(benchmark::State& s) { frames(s, none, 2, true, wire_ega); }
void BM_Solidring(benchmark::State& s) { frames(s, leave_help, 3, false, solid); }
void BM_SolidringScreen(benchmark::State& s) { frames(s, leave_help, 3, true, solid); }
void BM_WireringScreenRecord(benchmark::State& s) { frames(s, none, 2, true, wire_vga, true); }
void BM_WireringBScreenRecord(benchmark::State& s) { frames(s, none, 2, true, wire_ega, true); }
void BM_SolidringScreenRecord(benchmark::State& s) { frames(s, leave_help, 3, true, solid, true); }
void BM_SolidringFarKeys(benchmark::State& s) { frames(s, far_axis, 80, false, solid); }
void BM_SolidringFarKeysScreen(benchmark::State& s) { frames(s, far_axis, 80, true, solid); }

BENCHMARK(BM_Wirering);
BENCHMARK(BM_WireringScreen);
BENCHMARK(BM_WireringStereo);
BENCHMARK(BM_WireringStereoScreen);
BENCHMARK(BM_WireringB);
BENCHMARK(BM_WireringBScreen);
BENCHMARK(BM_Solidring);
BENCHMARK(BM_SolidringScreen);
BENCHMARK(BM_WireringScreenRecord);
BENCHMARK(BM_WireringBScreenRecord);
BENCHMARK(BM_SolidringScreenRecord);
BENCHMARK(BM_SolidringFarKeys);
BENCHMARK(BM_SolidringFarKeysScreen);

// The floor of a frame in a window: clear one page, convert one page.
void BM_Floor(benchmark::State& state) {
    static pc::Page page;
    const uint32_t rgb[16] = {0, 0xAA, 0xAA00, 0xAAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA};
    for (auto _ : state) {
        pc::page_clear(&page, 0);
        pc::page_to_pixels(page, rgb, screen, pc::kPageWidth * 4);
        benchmark::DoNotOptimize(screen[0]);
    }
}
BENCHMARK(BM_Floor);

void BM_ConvertPortable(benchmark::State& state) {
    static pc::Page page;
    const uint32_t rgb[16] = {};
    for (auto _ : state) {
        pc::page_to_pixels_portable(page, rgb, screen, pc::kPageWidth * 4);
        benchmark::DoNotOptimize(screen[0]);
    }
}
BENCHMARK(BM_ConvertPortable);

}  // namespace
