// The GIF recorder fed pages, colours and times, its file read back with
// giflib: every picture exact, delays of whole hundredths that browsers play
// as written, pages shown within 0.02 s merged to the last one.
#include "hosts/files/gif_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/hosts/gif_check.h"

namespace {

// Page k: a bar that moves with k, k's digits in the corner; from 1000 on,
// every pixel changes (hard to compress, slow to encode).
const pc::Page& page_for(int k) {
    static pc::Page page;
    if (k >= 1000) {
        uint32_t h = 2166136261u ^ static_cast<uint32_t>(k);
        for (int y = 0; y < pc::kPageHeight; ++y)
            for (int x = 0; x < pc::kPageWidth; ++x) {
                h = h * 1664525u + 1013904223u;
                page.px[y][x] = static_cast<uint8_t>(h >> 28);
            }
    } else {
        std::memset(page.px, 1, sizeof page.px);
        const int x0 = (k * 37) % 560;
        for (int y = 100; y < 160; ++y)
            for (int x = x0; x < x0 + 60; ++x) page.px[y][x] = static_cast<uint8_t>(2 + k % 14);
    }
    for (int d = 0; d < 4; ++d) page.px[0][d] = static_cast<uint8_t>((k >> (4 * d)) & 15);
    return page;
}

// Two sets of 16 distinct colours, as the default palette and a ramp.
const uint32_t* palette(int n) {
    static uint32_t sets[2][16];
    for (uint32_t i = 0; i < 16; ++i) {
        sets[0][i] = (i * 0x0F0000u) | ((15 - i) * 0x000A00u) | (i * 3u);
        sets[1][i] = 0x101010u * i + 0x000008u;
    }
    return sets[n & 1];
}

struct Input {
    int page;
    int colours;
    double t;  // seconds on the host's clock
};

std::string temp_path(const char* tag) {
    return ::testing::TempDir() + "gifrec-" + tag + "-" + std::to_string(getpid()) + ".gif";
}

struct Recorded {
    giftest::Gif gif;
    pc::RecordSummary summary;
};

Recorded record(const std::string& path, const std::vector<Input>& inputs, double stop,
                size_t limit = pc::GifRecorder::kDefaultLimit,
                pc::GifRecorder::WhenBehind behind = pc::GifRecorder::WhenBehind::DropShort) {
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << path;
    pc::GifRecorder rec(fd, path, limit, behind);
    for (const Input& in : inputs) rec.frame(page_for(in.page), palette(in.colours), in.t);
    Recorded r;
    r.summary = rec.stop(stop);
    if (r.summary.ok()) r.gif = giftest::decode(path);
    return r;
}

// The recording against its inputs (see giftest::check_plays).
void check_plays(const Recorded& r, const std::vector<Input>& in, double stop, bool whole,
                 std::vector<int>* shows = nullptr) {
    std::vector<double> times;
    for (const Input& i : in) times.push_back(i.t);
    giftest::check_plays(
        r.gif, r.summary, times,
        [&](size_t i) { return giftest::picture(page_for(in[i].page), palette(in[i].colours)); },
        [&](size_t i, size_t j) { return in[i].page == in[j].page && in[i].colours == in[j].colours; },
        stop, whole, shows);
}

struct Case {
    const char* name;
    std::vector<Input> inputs;
    double stop;
    std::vector<int> delays;  // the frames' delays, in hundredths
    std::vector<int> shows;   // the input each frame shows; -1: the last one going on
};

TEST(GifRecorder, PlaysEveryPageExactlyAtItsTime) {
    std::vector<Input> vga, ega;
    for (int k = 0; k < 8; ++k) vga.push_back({k, 0, k / 70.0});
    for (int k = 0; k < 6; ++k) ega.push_back({k, 0, 5.0 + k / 60.0});
    const Case cases[] = {
        // 70 Hz: 0, 1.4, 2.9, 4.3 ... hundredths; each pair within 0.02 s
        // merges to its later page.
        {"seventy_hertz", vga, 8 / 70.0, {3, 3, 3, 2}, {1, 3, 5, 7}},
        // 60 Hz, starting at 5 s on the host's clock: 0, 1.7, 3.3, 5, 6.7, 8.3,
        // which round to 0, 2, 3, 5, 7, 8.
        {"sixty_hertz_late_start", ega, 5.0 + 6 / 60.0, {2, 3, 2, 3}, {0, 2, 3, 5}},
        // The same page shown again and again is one frame: a help page, a prompt.
        {"held", {{0, 0, 0}, {1, 0, 0.1}, {1, 0, 0.2}, {1, 0, 0.3}, {1, 0, 4.0}, {2, 0, 5.0}}, 5.5, {10, 490, 50}, {0, 1, 5}},
        // New colours for the same pixels are a new frame; so are they back.
        {"colours", {{0, 0, 0}, {0, 1, 0.5}, {3, 1, 1.0}, {3, 0, 1.2}}, 1.5, {50, 50, 20, 30}, {0, 1, 2, 3}},
        // A page that merges back into what is on view still takes its time.
        {"back_to_same", {{0, 0, 0}, {1, 0, 0.5}, {0, 0, 0.51}, {2, 0, 1.0}}, 1.25, {50, 50, 25}, {0, 2, 3}},
        // Stopped right after a page: it still lasts the shortest delay.
        {"stop_at_once", {{0, 0, 0}, {1, 0, 0.5}}, 0.505, {50, 2}, {0, 1}},
        // Past 655.35 s a picture goes on in further frames.
        {"longer_than_a_delay", {{0, 0, 0}, {1, 0, 700}}, 701, {65535, 4465, 100}, {0, -1, 1}},
        // One page only.
        {"one_page", {{4, 1, 2.0}}, 3.0, {100}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp_path(c.name);
        const Recorded r = record(path, c.inputs, c.stop);
        ASSERT_TRUE(r.summary.ok()) << r.summary.stopped_by;
        EXPECT_EQ(r.summary.stopped_by, "");
        std::vector<int> shows;
        check_plays(r, c.inputs, c.stop, true, &shows);
        EXPECT_EQ(shows, c.shows);
        std::vector<int> delays;
        for (const auto& f : r.gif.frames) delays.push_back(f.delay);
        EXPECT_EQ(delays, c.delays);
        struct stat st{};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(static_cast<size_t>(st.st_size), r.summary.bytes);
        unlink(path.c_str());
    }
}

TEST(GifRecorder, StoresOnlyWhatChangedAndWholePagesForNewColours) {
    const std::string path = temp_path("rects");
    // Page 0 to 1 moves the bar from x 0 to 37 and changes its colour; the
    // digits in the corner change too. Then new colours: the whole page.
    const std::vector<Input> in = {{0, 0, 0}, {1, 0, 0.1}, {1, 1, 0.2}, {2, 1, 0.3}};
    const Recorded r = record(path, in, 0.4);
    check_plays(r, in, 0.4, true);
    ASSERT_EQ(r.gif.frames.size(), 4u);
    const auto& f = r.gif.frames;
    EXPECT_FALSE(f[0].local_colours);
    // Rows 0 (the digits) to 159 (the bar), columns 0 to 96.
    EXPECT_EQ(std::vector<int>({f[1].left, f[1].top, f[1].width, f[1].height}), std::vector<int>({0, 0, 97, 160}));
    EXPECT_FALSE(f[1].local_colours);
    EXPECT_EQ(std::vector<int>({f[2].left, f[2].top, f[2].width, f[2].height}),
              std::vector<int>({0, 0, pc::kPageWidth, pc::kPageHeight}));
    EXPECT_TRUE(f[2].local_colours);
    EXPECT_EQ(std::vector<int>({f[3].left, f[3].top, f[3].width, f[3].height}), std::vector<int>({0, 0, 134, 160}));
    EXPECT_TRUE(f[3].local_colours);
    unlink(path.c_str());
}

TEST(GifRecorder, AnEncoderBehindDropsOnlyPagesShorterThanTheMergeAndElseWaits) {
    // Pages that change every pixel, handed over far faster than they can be
    // encoded. At 30 a second none may go (each must be in the file); at 70
    // a second the newest queued page may give its place to the next.
    using W = pc::GifRecorder::WhenBehind;
    struct Behind {
        const char* name;
        double hz;
        W behind;
        bool drops;
    };
    for (const Behind& c : {Behind{"thirty_drop_short", 30, W::DropShort, false},
                            Behind{"seventy_drop_short", 70, W::DropShort, true},
                            Behind{"seventy_wait", 70, W::Wait, false}}) {
        SCOPED_TRACE(c.name);
        std::vector<Input> in;
        for (int k = 0; k < 80; ++k) in.push_back({1000 + k, k / 40 % 2, k / c.hz});
        const double stop = 80 / c.hz;
        const std::string path = temp_path(c.name);
        const Recorded r = record(path, in, stop, pc::GifRecorder::kDefaultLimit, c.behind);
        EXPECT_EQ(r.summary.dropped > 0, c.drops);
        if (!c.drops) {
            EXPECT_GT(r.summary.waits, 0);  // the queue did fill
        }
        check_plays(r, in, stop, true);
        unlink(path.c_str());
    }
}

TEST(GifRecorder, StopsAtTheSizeLimitWithAValidFile) {
    std::vector<Input> in;
    for (int k = 0; k < 400; ++k) in.push_back({k, 0, k * 0.05});
    const std::string path = temp_path("limit");
    const size_t limit = 20000;
    const Recorded r = record(path, in, 20.0, limit);
    ASSERT_TRUE(r.summary.ok());
    EXPECT_NE(r.summary.stopped_by.find("size limit"), std::string::npos) << r.summary.stopped_by;
    EXPECT_LE(r.summary.bytes, limit);
    EXPECT_GT(r.summary.bytes, limit - 1000);  // it stopped at the frame that did not fit
    EXPECT_LT(r.summary.frames, 400);
    check_plays(r, in, 20.0, false);  // what it holds is exact
    unlink(path.c_str());
}

TEST(GifRecorder, ARecordingWithoutAFrameLeavesNoFile) {
    const std::string path = temp_path("empty");
    // Nothing shown, and a limit too small for the first page.
    for (size_t limit : {pc::GifRecorder::kDefaultLimit, size_t{600}}) {
        SCOPED_TRACE(limit);
        std::vector<Input> in;
        if (limit < 1000) in.push_back({1000, 0, 0});
        const Recorded r = record(path, in, 1.0, limit);
        EXPECT_FALSE(r.summary.ok());
        EXPECT_EQ(access(path.c_str(), F_OK), -1);
        EXPECT_NE(pc::describe(r.summary).find("nothing saved"), std::string::npos);
    }
}

}  // namespace
