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
#include "solidring/viewer.h"
#include "wirering/viewer.h"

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

void BM_RecordWirering(benchmark::State& s) {
    record_ten_seconds(s, "", [] { return wire::viewer_main({9, 6}); });
}
void BM_RecordWireringStereo(benchmark::State& s) {
    record_ten_seconds(s, "+", [] { return wire::viewer_main({9, 6}); });
}
void BM_RecordWireringB(benchmark::State& s) {
    record_ten_seconds(s, "", [] { return wire::viewer_main({3, 12}); });
}
void BM_RecordSolidring(benchmark::State& s) {
    record_ten_seconds(s, " ", [] { return solid::viewer_main(); });
}

BENCHMARK(BM_RecordWirering)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordWireringStereo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordWireringB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordSolidring)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
