// Ten seconds of each viewer recorded as a GIF on the headless host, every
// page handed to the encoder (it waits rather than drops): the encoder's CPU
// time for a second of recording (below 1 it keeps up with the display), the
// file's size and its frames.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "hosts/headless/headless.h"
#include "hosts/headless/recording.h"
#include "tools/programs.h"

namespace {

template <class Viewer>
void record_ten_seconds(benchmark::State& state, const char* keys, Viewer viewer) {
    setenv("BGIPATH", RING_BIN_DIR, 1);
    const std::string path = "/tmp/record_bench-" + std::to_string(getpid()) + ".gif";
    pc::RecordSummary s;
    double recorded = 0;
    for (auto _ : state) {
        unlink(path.c_str());
        pc::HeadlessRecording recording;  // outlives the host's display
        pc::HeadlessHost host;
        host.keep_frames(0);
        host.keys(keys).wait(1 << 30);
        host.limit_seconds(10.0);
        if (!recording.start(path)) return state.SkipWithError("cannot create the file");
        host.observe(&recording);
        pc::run_program(&host, viewer);
        s = recording.summary();
        recorded = host.seconds();
        if (!s.ok() || !s.stopped_by.empty()) return state.SkipWithError("the recording failed");
    }
    unlink(path.c_str());
    state.counters["gif_frames"] = static_cast<double>(s.frames);
    state.counters["gif_seconds"] = s.centiseconds / 100.0;
    state.counters["bytes"] = static_cast<double>(s.bytes);
    state.counters["encode_cpu_per_s"] = s.encode_seconds / recorded;
}

// Every program as it starts (its start keys typed), and the wire viewer's
// stereo view.
const bool kEveryProgram = [] {
    for (const pc::Program* p : ring::programs()) {
        benchmark::RegisterBenchmark(("BM_Record" + ring::camel_case(p->name)).c_str(),
                                     [p](benchmark::State& s) {
                                         record_ten_seconds(s, p->start_keys, [p] { return p->main(*p); });
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return true;
}();

void BM_RecordWireringStereo(benchmark::State& s) {
    const pc::Program* p = ring::find_program("wirering");
    record_ten_seconds(s, "+", [p] { return p->main(*p); });
}
BENCHMARK(BM_RecordWireringStereo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
