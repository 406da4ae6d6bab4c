// The viewers recorded on the headless host with a key script (a help page
// held, a prompt held, new colours): the GIF plays the frames the host
// showed, at the emulated display's times, the same bytes every run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "hosts/headless/headless.h"
#include "hosts/headless/recording.h"
#include "tests/hosts/gif_check.h"
#include "tools/programs.h"

namespace {

struct Seen {
    std::array<uint8_t, pc::kPageWidth * pc::kPageHeight> px;
    std::array<uint32_t, 16> rgb;
    double t;
};

struct Recording {
    std::vector<Seen> seen;
    pc::RecordSummary summary;
    double end = 0;
    giftest::Gif gif;
};

struct Script {
    const char* name;
    std::function<void(pc::HeadlessHost&)> keys;
    long held_cs;  // the longest frame the script holds the program for
};

Recording record(const pc::Program& program, const Script& s, const std::string& path) {
    Recording r;
    pc::HeadlessRecording recording;  // outlives the host's display
    pc::HeadlessHost host;
    host.keep_frames(0);
    struct Ctx {
        pc::HeadlessHost* host;
        Recording* run;
    } ctx{&host, &r};
    host.on_frame(
        [](const pc::Frame& f, void* c) {
            auto* x = static_cast<Ctx*>(c);
            x->run->seen.push_back({f.px, f.rgb, x->host->seconds()});
        },
        &ctx);
    s.keys(host);
    unlink(path.c_str());
    EXPECT_TRUE(recording.start(path)) << path;
    host.observe(&recording);
    pc::run_program(&host, [&program] { return program.main(program); });
    r.summary = recording.summary();
    r.end = host.seconds();
    r.gif = giftest::decode(path);
    return r;
}

std::string bytes_of(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(HeadlessRecording, AScriptedRunPlaysAsTheHostShowedIt) {
    setenv("BGIPATH", RING_BIN_DIR, 1);
    const Script scripts[] = {
        // The help page for a second, its ramp of colours after it, the angle
        // prompt for 0.7 s. (The wire viewers set their stereo colours after
        // the first page.)
        {"solidring",
         [](pc::HeadlessHost& h) { h.wait(70).keys(" ").wait(30).keys("a").wait(50).line("7").wait(30); }, 100},
        // The help page, the stereo view, the step prompt.
        {"wirering",
         [](pc::HeadlessHost& h) {
             h.wait(10).keys("h").wait(70).keys("x").wait(10).keys("+").wait(20).keys(" ").wait(35).line("3").wait(20);
         },
         100},
        {"wirering-b", [](pc::HeadlessHost& h) { h.wait(10).keys("+").wait(30).keys("a").wait(60).line("9").wait(10); },
         100},
    };
    // Every program; one without a script of its own gets its start, the
    // help page held and the angle prompt.
    for (const pc::Program* program : ring::programs()) {
        SCOPED_TRACE(program->name);
        Script s = {program->name,
                    [program](pc::HeadlessHost& h) {
                        h.keys(program->start_keys).wait(10).keys("h").wait(70).keys(" ").wait(10).keys("a");
                        h.wait(50).line("7").wait(30);
                    },
                    100};
        for (const Script& own : scripts)
            if (std::string(own.name) == program->name) s = own;
        const std::string path = ::testing::TempDir() + "headless-" + s.name + "-" + std::to_string(getpid()) + ".gif";
        const Recording r = record(*program, s, path);
        ASSERT_TRUE(r.summary.ok()) << r.summary.stopped_by;
        ASSERT_GT(r.seen.size(), 50u);
        std::vector<double> times;
        for (const Seen& f : r.seen) times.push_back(f.t);
        giftest::check_plays(
            r.gif, r.summary, times,
            [&](size_t i) {
                pc::Page page;
                std::memcpy(page.px, r.seen[i].px.data(), sizeof page.px);
                return giftest::picture(page, r.seen[i].rgb.data());
            },
            [&](size_t i, size_t j) { return r.seen[i].px == r.seen[j].px && r.seen[i].rgb == r.seen[j].rgb; },
            r.end, true);
        // The host's clock: 70 or 60 refreshes a second, and the held keys.
        EXPECT_NEAR(r.gif.total(), 100 * (r.end - r.seen[0].t), 2.0);
        // The held page is one frame that long, not a pile of short ones.
        long longest = 0;
        for (const auto& f : r.gif.frames) longest = std::max<long>(longest, f.delay);
        EXPECT_GE(longest, s.held_cs);
        // The colours changed during the run, and the file followed them.
        std::set<std::array<uint32_t, 16>> palettes;
        for (const Seen& f : r.seen) palettes.insert(f.rgb);
        bool whole_page_in_new_colours = false;
        for (const auto& f : r.gif.frames)
            whole_page_in_new_colours |= f.local_colours && f.width == pc::kPageWidth && f.height == pc::kPageHeight;
        EXPECT_GT(palettes.size(), 1u);
        EXPECT_TRUE(whole_page_in_new_colours);

        // Deterministic: the same script gives the same file.
        const std::string again = path + ".again.gif";
        const Recording r2 = record(*program, s, again);
        EXPECT_EQ(r2.summary.frames, r.summary.frames);
        EXPECT_TRUE(bytes_of(path) == bytes_of(again));
        unlink(path.c_str());
        unlink(again.c_str());
    }
}

TEST(HeadlessRecording, ARunLastsTheSecondsAskedWhateverTheViewerWaitsFor) {
    // As ring-record runs them: the script's keys, then a wait longer than
    // any run, and the time limit ends it.
    setenv("BGIPATH", RING_BIN_DIR, 1);
    struct Case {
        const char* name;
        std::function<void(pc::HeadlessHost&)> keys;
        const char* program;
        double seconds;
    };
    const Case cases[] = {
        // Waits for a key at its help page from the start.
        {"solidring_at_its_help_page", [](pc::HeadlessHost&) {}, "solidring", 2},
        // A help page asked for, held until the end.
        {"wirering_help", [](pc::HeadlessHost& h) { h.keys("h"); }, "wirering", 2},
        // A wait that reaches past the end while the viewer waits at a prompt.
        {"wirering_b_step_prompt", [](pc::HeadlessHost& h) { h.wait(20).keys(" ").wait(500); },
         "wirering-b", 1.5},
        // Turning all the time (in stereo): the frames themselves reach the end.
        {"wirering_turning", [](pc::HeadlessHost& h) { h.wait(5).keys("+"); }, "wirering", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ::testing::TempDir() + "headless-" + c.name + "-" + std::to_string(getpid()) + ".gif";
        unlink(path.c_str());
        pc::HeadlessRecording recording;
        pc::HeadlessHost host;
        host.keep_frames(0);
        c.keys(host);
        host.wait(1000000000);
        host.limit_seconds(c.seconds);
        ASSERT_TRUE(recording.start(path));
        host.observe(&recording);
        const pc::Program& program = *ring::find_program(c.program);
        pc::run_program(&host, [&program] { return program.main(program); });
        const pc::RecordSummary& s = recording.summary();
        ASSERT_TRUE(s.ok()) << s.stopped_by;
        EXPECT_EQ(s.stopped_by, "");
        EXPECT_NEAR(host.seconds(), c.seconds, 1.0 / 60);
        EXPECT_EQ(s.centiseconds, std::lround(100 * c.seconds));
        const giftest::Gif g = giftest::decode(path);
        ASSERT_EQ(g.error, "");
        EXPECT_EQ(g.total(), s.centiseconds);
        EXPECT_EQ(static_cast<long>(g.frames.size()), s.frames);
        for (const auto& f : g.frames) EXPECT_GE(f.delay, 2);
        unlink(path.c_str());
    }
}

TEST(HeadlessRecording, NeverWritesOverAFile) {
    const std::string path = ::testing::TempDir() + "headless-taken-" + std::to_string(getpid()) + ".gif";
    {
        std::ofstream f(path);
        f << "someone's file";
    }
    pc::HeadlessRecording recording;
    EXPECT_FALSE(recording.start(path));
    EXPECT_EQ(bytes_of(path), "someone's file");
    unlink(path.c_str());
}

}  // namespace
