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
        // Stopped right after a page: it still lasts the shortest delay,
        // taken from the frame before.
        {"stop_at_once", {{0, 0, 0}, {1, 0, 0.5}}, 0.505, {49, 2}, {0, 1}},
        // Only one frame before it: the whole lasts a little longer.
        {"stop_at_once_after_one", {{0, 0, 0}, {1, 0, 0.02}}, 0.025, {2, 2}, {0, 1}},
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

// The changed rectangle is found eight pixels a step: changes at either end
// of those steps, and at the page's edges, must still bound it exactly. Only
// the rectangle's two opposite corners change, on different rows.
TEST(GifRecorder, TheChangedRectangleIsExactWhereverItLies) {
    struct Rectangle {
        int left, top, width, height;
        bool falling;  // top left and bottom right corners; else top right and bottom left
    };
    const Rectangle cases[] = {
        {7, 3, 1, 1, true},    {8, 0, 9, 2, true},     {631, 349, 9, 1, false}, {0, 10, 640, 1, true},
        {300, 100, 1, 200, true}, {5, 5, 628, 3, false}, {15, 40, 2, 2, false},   {0, 0, 640, 350, false},
    };
    static pc::Page before, after;
    std::memset(before.px, 1, sizeof before.px);
    for (const Rectangle& c : cases) {
        const std::string path = temp_path("rect");
        unlink(path.c_str());
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        std::memcpy(after.px, before.px, sizeof before.px);
        const int right = c.left + c.width - 1, bottom = c.top + c.height - 1;
        after.px[c.top][c.falling ? c.left : right] = 9;
        after.px[bottom][c.falling ? right : c.left] = 12;
        pc::GifRecorder rec(fd, path, pc::GifRecorder::kDefaultLimit);
        rec.frame(before, palette(0), 0);
        rec.frame(after, palette(0), 0.1);
        ASSERT_TRUE(rec.stop(0.2).ok());
        const giftest::Gif gif = giftest::decode(path);
        ASSERT_EQ(gif.frames.size(), 2u) << gif.error;
        const giftest::Shown& f = gif.frames[1];
        EXPECT_EQ(std::vector<int>({f.left, f.top, f.width, f.height}),
                  std::vector<int>({c.left, c.top, c.width, c.height}))
            << c.left << "," << c.top << " " << c.width << " x " << c.height;
        EXPECT_EQ(f.rgb, giftest::picture(after, palette(0)));
        unlink(path.c_str());
    }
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

// The file as a process killed now would leave it: waits (at most 10 s)
// until it holds `frames` frames, then reads it.
giftest::Gif file_once_it_holds(const std::string& path, size_t frames) {
    giftest::Gif g;
    for (int i = 0; i < 1000; ++i) {
        g = giftest::decode(path);
        if (g.error.empty() && g.frames.size() >= frames) break;
        usleep(10000);
    }
    return g;
}

TEST(GifRecorder, APageHeldOnViewIsInTheFileBeforeTheRecordingStops) {
    const std::string path = temp_path("held");
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    pc::GifRecorder rec(fd, path, pc::GifRecorder::kDefaultLimit);
    // The first page, then the program waits for a key: nothing new is shown.
    rec.frame(page_for(0), palette(0), 10.0);
    rec.hold(10.01);  // within the merge: it may still give way to a page
    usleep(50000);
    EXPECT_EQ(giftest::decode(path).frames.size(), 0u);
    rec.hold(10.5);
    giftest::Gif g = file_once_it_holds(path, 1);
    ASSERT_EQ(g.error, "");
    ASSERT_EQ(g.frames.size(), 1u);
    EXPECT_EQ(g.frames[0].rgb, giftest::picture(page_for(0), palette(0)));
    // A moving scene, then the next held page: it too is there at once.
    for (int k = 1; k <= 5; ++k) rec.frame(page_for(k), palette(0), 11.0 + k * 0.1);
    rec.frame(page_for(6), palette(1), 12.0);
    rec.hold(12.3);
    g = file_once_it_holds(path, 7);
    ASSERT_EQ(g.error, "");
    ASSERT_EQ(g.frames.size(), 7u);
    EXPECT_EQ(g.frames.back().rgb, giftest::picture(page_for(6), palette(1)));
    // Stopped: the held pages got their real delays, as if never written early.
    const pc::RecordSummary summary = rec.stop(13.0);
    g = giftest::decode(path);
    ASSERT_EQ(g.error, "");
    std::vector<int> delays;
    for (const auto& f : g.frames) delays.push_back(f.delay);
    EXPECT_EQ(delays, std::vector<int>({110, 10, 10, 10, 10, 50, 100}));
    EXPECT_EQ(summary.centiseconds, 300);
    unlink(path.c_str());
}

TEST(GifRecorder, HoldingOrEncodingOnTheCallersThreadGivesTheSameFile) {
    // Held pages go in early, and without a thread of its own (the browser's
    // build) the recorder encodes each page at once; the finished file must
    // not tell.
    using Encoder = pc::GifRecorder::Encoder;
    const std::vector<Input> in = {{0, 0, 0}, {1, 0, 0.01}, {2, 0, 0.4}, {2, 1, 0.9}, {3, 1, 800.0}, {4, 1, 800.01}};
    const struct {
        const char* name;
        Encoder where;
        bool held;
    } ways[] = {
        {"thread", Encoder::OwnThread, false},
        {"thread-holds", Encoder::OwnThread, true},
        {"caller", Encoder::CallersThread, false},
        {"caller-holds", Encoder::CallersThread, true},
    };
    std::string first;
    for (const auto& way : ways) {
        const std::string path = temp_path(way.name);
        unlink(path.c_str());
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        {
            pc::GifRecorder rec(fd, path, pc::GifRecorder::kDefaultLimit, pc::GifRecorder::WhenBehind::Wait,
                                way.where);
            for (size_t i = 0; i < in.size(); ++i) {
                rec.frame(page_for(in[i].page), palette(in[i].colours), in[i].t);
                const double next = i + 1 < in.size() ? in[i + 1].t : 801.0;
                if (way.held) {
                    // The encoder acts on a hold when it gets to it: let it.
                    for (double t = in[i].t + 0.005; t < next; t += (next - in[i].t) / 4) {
                        rec.hold(t);
                        if (way.where == Encoder::OwnThread) usleep(20000);
                    }
                }
            }
            EXPECT_EQ(rec.stop(801.0).frames, 5) << way.name;  // 799 s go on in a second frame
        }
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string bytes;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
        unlink(path.c_str());
        EXPECT_FALSE(bytes.empty()) << way.name;
        if (first.empty()) first = bytes;
        EXPECT_TRUE(bytes == first) << way.name;
    }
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

TEST(GifRecorder, TheSummaryQuotesItsFileSafely) {
    pc::RecordSummary s;
    s.path = "\x1b]0;x\a.gif";
    s.frames = 3;
    s.centiseconds = 150;
    s.bytes = 4096;
    EXPECT_EQ(pc::describe(s), "saved ?]0;x?.gif (3 frames, 1.50 s, 4096 bytes)");
    // A long name is said whole, figures and all.
    s.path = std::string(300, 'n') + ".gif";
    EXPECT_EQ(pc::describe(s), "saved " + s.path + " (3 frames, 1.50 s, 4096 bytes)");
}

TEST(GifRecorder, TheSummaryCountsInTheRightNumber) {
    struct Counted {
        long frames;
        size_t bytes;
        const char* figures;
    };
    for (const Counted& c : {Counted{1, 1, "(1 frame, 0.02 s, 1 byte)"}, Counted{2, 0, "(2 frames, 0.02 s, 0 bytes)"},
                          Counted{21, 2, "(21 frames, 0.02 s, 2 bytes)"}}) {
        pc::RecordSummary s;
        s.path = "a.gif";
        s.frames = c.frames;
        s.centiseconds = 2;
        s.bytes = c.bytes;
        EXPECT_EQ(pc::describe(s), std::string("saved a.gif ") + c.figures);
    }
}

}  // namespace
