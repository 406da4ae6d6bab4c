// Ten seconds of each viewer recorded as a GIF on the headless host, every
// page handed to the encoder (it waits rather than drops), beside the same
// ten seconds unrecorded: each thread's CPU for each page shown (the main
// thread's, which runs the viewer, plain and recorded; the encoder thread's;
// and the whole process's, every thread), the file's size and its frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "bench/isa_context.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/recording.h"
#include "tools/programs.h"

namespace {

double process_cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    auto s = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec * 1e-6; };
    return s(ru.ru_utime) + s(ru.ru_stime);
}

// The calling thread's own CPU: the viewer runs on the thread that calls
// run_program, and the recorder measures its encoder thread the same way.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Counts the pages shown, and hands them on to a recording if there is one.
class Pages final : public pc::FrameObserver {
  public:
    explicit Pages(pc::HeadlessRecording* to) : to_(to) {}
    void frame(const pc::Page& page, const uint32_t rgb[16], double seconds) override {
        ++count;
        if (to_ != nullptr) to_->frame(page, rgb, seconds);
    }
    void held(double seconds) override {
        if (to_ != nullptr) to_->held(seconds);
    }
    void closed(double seconds) override {
        if (to_ != nullptr) to_->closed(seconds);
    }
    long count = 0;

  private:
    pc::HeadlessRecording* to_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class Viewer>
void record_ten_seconds(benchmark::State& state, const char* keys, Viewer viewer) {
    setenv("BGIPATH", RING_BIN_DIR, 1);
    const std::string path = "/tmp/record_bench-" + std::to_string(getpid()) + ".gif";
    pc::RecordSummary s;
    double recorded = 0;
    long pages = 0;
    // CPU a page shown, in microseconds: the main thread's and the whole
    // process's, plain and recorded, and the encoder thread's.
    std::vector<double> main_us[2], process_us[2], encoder_us;
    for (auto _ : state) {
        // The same run unrecorded, then recorded.
        for (const bool record : {false, true}) {
            unlink(path.c_str());
            pc::HeadlessRecording recording;  // outlives the host's display
            Pages counted(record ? &recording : nullptr);
            pc::HeadlessHost host;
            host.keep_frames(0);
            host.keys(keys).wait(1 << 30);
            host.limit_seconds(10.0);
            if (record && !recording.start(path)) return state.SkipWithError("cannot create the file");
            host.observe(&counted);
            const double cpu0 = process_cpu_seconds(), main0 = thread_cpu_seconds();
            pc::run_program(&host, viewer);
            const double per_page = 1e6 / static_cast<double>(std::max(counted.count, 1L));
            main_us[record].push_back((thread_cpu_seconds() - main0) * per_page);
            process_us[record].push_back((process_cpu_seconds() - cpu0) * per_page);
            if (!record) continue;
            s = recording.summary();
            encoder_us.push_back(s.encode_seconds * per_page);
            recorded = host.seconds();
            pages = counted.count;
            if (!s.ok() || !s.stopped_by.empty()) return state.SkipWithError("the recording failed");
        }
    }
    unlink(path.c_str());
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["gif_frames"] = static_cast<double>(s.frames);
    state.counters["gif_seconds"] = s.centiseconds / 100.0;
    state.counters["bytes"] = static_cast<double>(s.bytes);
    state.counters["encoder_cpu_per_s"] = s.encode_seconds / recorded;
    state.counters["main_us_per_page_plain"] = median(main_us[0]);
    state.counters["main_us_per_page_recorded"] = median(main_us[1]);
    state.counters["encoder_us_per_page"] = median(encoder_us);
    state.counters["process_us_per_page_plain"] = median(process_us[0]);
    state.counters["process_us_per_page_recorded"] = median(process_us[1]);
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
            ->Iterations(5);
    }
    return true;
}();

void BM_RecordWireringStereo(benchmark::State& s) {
    const pc::Program* p = ring::find_program("wirering");
    record_ten_seconds(s, "+", [p] { return p->main(*p); });
}
BENCHMARK(BM_RecordWireringStereo)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
