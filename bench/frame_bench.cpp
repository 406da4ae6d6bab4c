// One whole frame of each viewer on the headless host, with and without the
// conversion to 32-bit pixels that a window does, and with a recording
// running (the frame loop's part: handing the page to the encoder), beside
// the floor: clearing a page and converting one page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/isa_context.h"
#include "hosts/files/gif_recorder.h"
#include "hosts/headless/headless.h"
#include "pc/keys.h"
#include "pc/page.h"
#include "pc/pixels.h"
#include "solidring/model.h"
#include "solidring/render.h"
#include "tools/programs.h"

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

// The program's whole life, its start keys typed first.
auto run_of(const char* name) {
    const pc::Program* program = ring::find_program(name);
    return [program] { return program->main(*program); };
}

void stereo(pc::HeadlessHost& h) { h.keys("+"); }
// P1 and P2 far out with a large step: the toroid swings far about them and
// the depth keys span millions.
void far_axis(pc::HeadlessHost& h) {
    h.keys(" ").keys(" ").line("30000").keys("1");
    for (int i = 0; i < 30; ++i) h.ext(pc::scan::Right);
    h.keys("2");
    for (int i = 0; i < 30; ++i) h.ext(pc::scan::PageDown);
}

// Every program's frames as they start, on their own, converted for a
// window, and recorded; the start-up scene (and a help page left) untimed.
const bool kEveryProgram = [] {
    for (const pc::Program* p : ring::programs()) {
        const std::string name = "BM_" + ring::camel_case(p->name);
        const long skip = p->start_keys[0] != '\0' ? 3 : 2;
        const auto script = [p](pc::HeadlessHost& h) { h.keys(p->start_keys); };
        const auto run = [p] { return p->main(*p); };
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { frames(s, script, skip, false, run); });
        benchmark::RegisterBenchmark((name + "Screen").c_str(),
                                     [=](benchmark::State& s) { frames(s, script, skip, true, run); });
        benchmark::RegisterBenchmark((name + "ScreenRecord").c_str(),
                                     [=](benchmark::State& s) { frames(s, script, skip, true, run, true); });
    }
    return true;
}();

// Views of one viewer that its own keys make.
void BM_WireringStereo(benchmark::State& s) { frames(s, stereo, 3, false, run_of("wirering")); }
void BM_WireringStereoScreen(benchmark::State& s) { frames(s, stereo, 3, true, run_of("wirering")); }
void BM_SolidringFarKeys(benchmark::State& s) { frames(s, far_axis, 80, false, run_of("solidring")); }
void BM_SolidringFarKeysScreen(benchmark::State& s) { frames(s, far_axis, 80, true, run_of("solidring")); }

BENCHMARK(BM_WireringStereo);
BENCHMARK(BM_WireringStereoScreen);
BENCHMARK(BM_SolidringFarKeys);
BENCHMARK(BM_SolidringFarKeysScreen);

// The shaded renderer's two halves before any drawing, over the start-up
// scene's turn: every corner turned, projected and measured, then the faces
// ordered and coloured.
struct SolidScene {
    solid::objekt obj;
    ring::matrix turn[72];  // 0, 5, .. 355 degrees about the start-up axis
    SolidScene() {
        obj.number = solid::kMaxAreas - 1;
        solid::clear_obj(&obj);
        solid::define_toroid(&obj);
        const ring::vektor p1{-40.0f, -20.0f, -50.0f, 1.0f}, p2{130.0f, 130.0f, 0.0f, 1.0f};
        for (int n = 0; n < 72; ++n) ring::init_rot_matrix(static_cast<float>(5 * n), &p1, &p2, &turn[n]);
    }
};
const ring::vektor kEye{40.0f, 50.0f, -250.0f, 0.0f};

void BM_SolidringMeasure(benchmark::State& state) {
    static SolidScene scene;
    int n = 0;
    for (auto _ : state) {
        solid::measure_faces(&scene.obj, &kEye, &scene.turn[n], 100.0f, 1.3f);
        benchmark::DoNotOptimize(scene.obj.zbuffer[0]);
        n = (n + 1) % 72;
    }
}
BENCHMARK(BM_SolidringMeasure);

// Ordering alone, over the keys of many turns about random axes, copied into
// the objekt before each: a few frames again and again would let the branch
// predictor learn their order, which in a frame the drawing between wipes.
void BM_SolidringOrder(benchmark::State& state) {
    static SolidScene scene;
    constexpr int kTurns = 1024;
    struct Keys {
        double zbuffer[solid::kMaxAreas];
        float draw_it[solid::kMaxAreas];
    };
    static std::vector<Keys> turns(kTurns);
    uint32_t seed = 22;
    auto next = [&seed] {  // a small linear congruential generator, -300..300
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / (1 << 24) * 600.0f - 300.0f;
    };
    for (Keys& k : turns) {
        const ring::vektor p1{next(), next(), next(), 1.0f}, p2{next(), next(), next(), 1.0f};
        ring::matrix m;
        ring::init_rot_matrix(next(), &p1, &p2, &m);
        solid::measure_faces(&scene.obj, &kEye, &m, 100.0f, 1.3f);
        std::copy(scene.obj.zbuffer, scene.obj.zbuffer + solid::kMaxAreas, k.zbuffer);
        std::copy(scene.obj.draw_it, scene.obj.draw_it + solid::kMaxAreas, k.draw_it);
    }
    int n = 0;
    for (auto _ : state) {
        std::copy(turns[n].zbuffer, turns[n].zbuffer + solid::kMaxAreas, scene.obj.zbuffer);
        std::copy(turns[n].draw_it, turns[n].draw_it + solid::kMaxAreas, scene.obj.draw_it);
        solid::paint_list list;
        solid::order_faces(&scene.obj, &list);
        benchmark::DoNotOptimize(list);
        n = (n + 1) % kTurns;
    }
}
BENCHMARK(BM_SolidringOrder);

// The painting alone: the ordered faces of each turn of the start-up scene,
// filled and outlined on a cleared page as a frame paints them.
void BM_SolidringPaint(benchmark::State& state) {
    static SolidScene scene;
    struct Face {
        solid::areapoints points;
        uint8_t color;
    };
    static std::vector<std::vector<Face>> turns;
    if (turns.empty()) {
        for (const ring::matrix& m : scene.turn) {
            solid::measure_faces(&scene.obj, &kEye, &m, 100.0f, 1.3f);
            solid::paint_list list;
            solid::order_faces(&scene.obj, &list);
            std::vector<Face>& faces = turns.emplace_back();
            for (int n = 0; n < list.count; ++n) {
                faces.push_back({{}, list.color[n]});
                std::copy(std::begin(scene.obj.areapoints[list.face[n]]), std::end(scene.obj.areapoints[list.face[n]]),
                          faces.back().points);
            }
        }
    }
    static pc::Page page;
    size_t n = 0;
    for (auto _ : state) {
        pc::page_clear(&page, 0);
        for (const Face& f : turns[n]) pc::page_fillpoly(&page, 4, f.points, f.color, f.color);
        benchmark::DoNotOptimize(page.px[0][0]);
        n = (n + 1) % turns.size();
    }
}
BENCHMARK(BM_SolidringPaint);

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

// One page converted on its own: the most the "Screen" frames should add.
template <void (*convert)(const pc::Page&, const uint32_t*, uint32_t*, size_t)>
void BM_Convert(benchmark::State& state) {
    static pc::Page page;
    const uint32_t rgb[16] = {};
    for (auto _ : state) {
        convert(page, rgb, screen, pc::kPageWidth * 4);
        benchmark::DoNotOptimize(screen[0]);
    }
}
BENCHMARK(BM_Convert<pc::page_to_pixels>)->Name("BM_Convert");
BENCHMARK(BM_Convert<pc::page_to_pixels_portable>)->Name("BM_ConvertPortable");

}  // namespace
