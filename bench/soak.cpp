// Long runs outside the test suite:
//   soak VIEWER FRAMES   drives one of the programs headless for
//                        FRAMES frames with keys that keep changing the view,
//                        and reports frames per second and memory over time;
//   soak still-VIEWER FRAMES  the same without keys (for counting
//                        instructions a frame);
//   soak drift FRAMES    turns the wire toroid FRAMES times by 5 degrees, as
//                        the wireframe viewer does, and reports how its size
//                        has drifted by rounding.
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/geometry.h"
#include "hosts/headless/headless.h"
#include "pc/keys.h"
#include "tools/programs.h"
#include "wirering/model.h"

namespace {

long rss_kib() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

struct Probe {
    long frames;
    long rss_at_tenth = 0;
};

void probe(const pc::Page&, const uint32_t*, long number, void* ctx) {
    auto* p = static_cast<Probe*>(ctx);
    if (number == p->frames / 10) p->rss_at_tenth = rss_kib();
}

// Moves of every point, the plane, the program's busy keys (zoom and a
// switch), the panel and a typed angle, again and again with a few frames
// between the keys.
void busy_keys(pc::HeadlessHost* host, long frames, const char* busy) {
    for (long f = 0; f < frames; f += 32) {  // a round lasts more than 32 frames
        host->keys("1").ext(pc::scan::Right).wait(4).ext(pc::scan::Left).keys("2").ext(pc::scan::PageUp).wait(4).ext(pc::scan::PageDown);
        host->keys("e").ext(pc::scan::Up).wait(4).ext(pc::scan::Down).keys("<").wait(4).keys(">");
        host->keys(busy).wait(8).keys(busy).keys("i").wait(4).keys("i");
        host->keys("a").line((f / 32) % 2 ? "7" : "-4").wait(20);
    }
}

int soak(const pc::Program& program, long frames, bool still) {
    setenv("BGIPATH", RING_BIN_DIR, 1);
    pc::HeadlessHost host;
    host.keep_frames(0);
    host.limit_frames(frames);
    Probe p{frames};
    host.on_frame(probe, &p);
    host.keys(program.start_keys);
    if (still)
        host.wait(static_cast<int>(frames));
    else
        busy_keys(&host, frames, program.busy_keys);
    const auto t0 = std::chrono::steady_clock::now();
    pc::run_program(&host, [&program] { return program.main(program); });
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%s: %ld frame%s in %.2f s, %.0f frames/s; resident %ld KiB after a tenth, %ld KiB "
                "at the end, peak %ld KiB\n",
                program.name, host.shown(), host.shown() == 1 ? "" : "s", s, host.shown() / s, p.rss_at_tenth,
                rss_kib(), ru.ru_maxrss);
    return host.shown() >= frames ? 0 : 1;
}

// The largest distance of a toroid point from the toroid's centre.
double size_of(const wire::objekt& ob, const ring::vektor& centre) {
    double r = 0;
    for (int i = 0; i <= ob.number; ++i) {
        const ring::vektor& p = ob.point[i].p;
        r = std::fmax(r, std::hypot(p.x - centre.x, p.y - centre.y, p.z - centre.z));
    }
    return r;
}

int drift(long frames) {
    // The viewer's start: the axis through P1 and P2, 5 degrees a frame, and
    // each frame's shape turned from the last one.
    static wire::objekt obj[2];
    obj[0].number = 499;
    wire::clear_obj(&obj[0], 10);
    wire::define_toroid(&obj[0], 6);
    obj[1] = obj[0];
    const ring::vektor p1 = {-40, -20, -50, 1}, p2 = {130, 130, 0, 1};
    ring::matrix rotmat;
    ring::init_rot_matrix(5.0f, &p1, &p2, &rotmat);
    // The toroid's centre (the origin) turns about the axis too; follow it.
    ring::vektor centre = {0, 0, 0, 1};
    const double start = size_of(obj[0], centre);
    int n = 0;
    for (long f = 0; f < frames; ++f) {
        for (int i = 0; i <= obj[n].number; ++i) ring::vekXmat(&obj[n].point[i].p, &rotmat, &obj[1 - n].point[i].p);
        ring::vektor c;
        ring::vekXmat(&centre, &rotmat, &c);
        centre = c;
        n = 1 - n;
        if ((f + 1) % (frames / 10 > 0 ? frames / 10 : 1) == 0)
            std::printf("after %8ld frames (%6.1f min at 70 Hz): size %.6f (start %.6f, %+.4f%%)\n", f + 1,
                        (f + 1) / 70.0 / 60.0, size_of(obj[n], centre), start,
                        100.0 * (size_of(obj[n], centre) / start - 1.0));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soak [still-]%s|drift FRAMES\n", ring::program_names("|").c_str());
        return 2;
    }
    const std::string what = argv[1];
    const long frames = std::strtol(argv[2], nullptr, 10);
    if (frames <= 0) return 2;
    if (what == "drift") return drift(frames);
    const bool still = what.rfind("still-", 0) == 0;
    const std::string viewer = still ? what.substr(6) : what;
    if (const pc::Program* program = ring::find_program(viewer)) return soak(*program, frames, still);
    std::fprintf(stderr, "soak: unknown program %s\n", what.c_str());
    return 2;
}
