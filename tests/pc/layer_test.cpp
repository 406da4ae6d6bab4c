// The graphics layer on the headless host: starting up and its errors,
// pages, palette, page flips, and keys.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/pc/layer_fixture.h"

// Runs small programs against a headless host and checks what they leave behind. Each test sets up
// BGIPATH or scripted keys first, then passes a lambda to the program runner, which calls start()
// and draws or reads keys. Results leave the lambda through captured variables, the returned
// status and the frames the host recorded, and are mostly checked after the run. Frames are
// counted from the back, so the order of page flips inside a lambda decides which frame a check
// looks at.
TEST_F(LayerTest, StartErrorsHaveTheirOwnCodeAndALineOfText) {
    const std::string dir = "/tmp/ring-layer-errors";
    std::filesystem::create_directories(dir);
    // The file has the right name but the wrong content, so it is found and then refused as
    // invalid instead of being reported missing.
    std::ofstream(dir + "/" + pc::kDriverFileName) << "not a driver file";
    struct Case {
        const char* bgipath;  // nullptr: unset
        int driver, mode;
        bool display;
        int want;
    } cases[] = {
        {RING_BIN_DIR, pc::VGA, 1, true, pc::grOk},
        {RING_BIN_DIR, pc::EGA, 1, true, pc::grOk},
        {"/tmp/ring-layer-no-such-dir", pc::VGA, 1, true, pc::grFileNotFound},
        {nullptr, pc::VGA, 1, true, pc::grFileNotFound},  // the test's folder has none
        {dir.c_str(), pc::VGA, 1, true, pc::grInvalidDriverFile},
        {RING_BIN_DIR, 7, 1, true, pc::grUnknownDriver},
        {RING_BIN_DIR, pc::VGA, 2, true, pc::grInvalidMode},
        {RING_BIN_DIR, pc::VGA, 1, false, pc::grNoDisplay},
    };
    std::set<int> codes;
    for (const Case& c : cases) {
        // The environment belongs to the whole process and outlives a case, so each case sets or
        // clears the variable itself.
        if (c.bgipath != nullptr)
            setenv("BGIPATH", c.bgipath, 1);
        else
            unsetenv("BGIPATH");
        // A fresh host for each case keeps the display state of one run out of the next.
        pc::HeadlessHost h;
        h.has_display = c.display;
        int got = 1;
        std::string msg;
        pc::run_program(&h, [&] {
            got = start(c.driver, c.mode);
            msg = pc::grapherrormsg(got);
            return 0;
        });
        // The null pointer of the unset case must not be streamed as a C string, hence the
        // substitute text.
        EXPECT_EQ(got, c.want) << (c.bgipath ? c.bgipath : "(unset)");
        EXPECT_FALSE(msg.empty());
        EXPECT_EQ(msg.find('\n'), std::string::npos);
        EXPECT_EQ(h.display_open(), false);  // closed again when the program ended
        codes.insert(got);
    }
    // Eight cases give six different codes, because grOk and grFileNotFound are each wanted twice.
    // Fewer would mean that two errors share a code.
    EXPECT_EQ(codes.size(), 6u);
    std::filesystem::remove_all(dir);
}

TEST_F(LayerTest, MessagesNameWhatWentWrong) {
    setenv("BGIPATH", "/tmp/ring-layer-no-such-dir", 1);
    std::string msg;
    run([&] {
        msg = pc::grapherrormsg(start());
        return 0;
    });
    EXPECT_NE(msg.find("RINGGFX.DRV"), std::string::npos) << msg;
    EXPECT_NE(msg.find("/tmp/ring-layer-no-such-dir"), std::string::npos) << msg;
}

// A driver file that is there but may not be read is not "not found": its own
// code, and a message with the reason. Permission bits do not stop root, so
// as root the program runs in a child that has become nobody.
TEST_F(LayerTest, ADriverFileThatCannotBeReadSaysSoAndWhy) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/ring-layer-unreadable-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string file = dir + "/" + pc::kDriverFileName;
    std::filesystem::copy_file(std::string(RING_BIN_DIR) + "/" + pc::kDriverFileName, file);
    // mkdtemp makes the folder for its owner only. Opening it to others lets the child reach the
    // file, so that the refusal comes from the file's own mode.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    setenv("BGIPATH", dir.c_str(), 1);
    // Giving up root cannot be undone, so it happens in a child. The parent keeps its rights for
    // the chmod and the clean-up below.
    const pid_t pid = fork();
    if (pid == 0) {
        // The groups go first and the user last, since a process that is no longer root may not
        // change its groups. Status 2 marks a failure to switch, apart from the 1 of a wrong
        // result.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                               setresuid(65534, 65534, 65534) != 0))
            _exit(2);
        int got = 0;
        std::string msg;
        pc::HeadlessHost h;
        pc::run_program(&h, [&] {
            got = start();
            msg = pc::grapherrormsg(got);
            return 0;
        });
        const bool says = msg.find("cannot be read") != std::string::npos &&
                          msg.find(std::strerror(EACCES)) != std::string::npos &&
                          msg.find(dir) != std::string::npos;
        // The child has its own copy of memory, so the exit status is its only way to report.
        // _exit also keeps it from running the exit handlers inherited from the test process.
        _exit(got == pc::grFileUnreadable && says ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal fails
    // here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Read as it may be, the same file starts.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    run([&] {
        EXPECT_EQ(start(), pc::grOk);
        return 0;
    });
    std::filesystem::remove_all(dir);
}

TEST_F(LayerTest, PagesAreIndependentAndTheVisualPageIsWhatIsShown) {
    run([&] {
        EXPECT_EQ(start(), pc::grOk);
        EXPECT_EQ(pc::graph_active_page(), 0);
        EXPECT_EQ(pc::graph_visual_page(), 0);
        pc::setactivepage(1);
        pc::setcolor(14);
        // The two pages get opposite diagonals, so each has a coloured corner where the other must
        // still be 0.
        pc::line(0, 0, 639, 349);
        pc::setactivepage(0);
        pc::setcolor(2);
        pc::line(0, 349, 639, 0);
        pc::setvisualpage(1);
        pc::setvisualpage(0);
        pc::setactivepage(1);
        pc::setbkcolor(0);
        pc::cleardevice();  // clears page 1 only
        pc::setvisualpage(1);
        return 0;
    });
    const auto& frames = host.frames();
    ASSERT_GE(frames.size(), 4u);
    // The last three frames come from the last three setvisualpage calls: page 1 with its line,
    // page 0 with its line, then page 1 after clearing.
    const pc::Frame& p1 = frames[frames.size() - 3];
    const pc::Frame& p0 = frames[frames.size() - 2];
    EXPECT_EQ(p1.at(0, 0), 14);
    EXPECT_EQ(p1.at(0, 349), 0);
    EXPECT_EQ(p0.at(0, 349), 2);
    EXPECT_EQ(p0.at(0, 0), 0);
    const pc::Frame& cleared = frames.back();
    EXPECT_TRUE(std::all_of(cleared.px.begin(), cleared.px.end(), [](uint8_t p) { return p == 0; }));
}

TEST_F(LayerTest, PaletteChangesShowOnBothPagesAtOnce) {
    pc::palettetype pal{};
    run([&] {
        start();
        pc::getpalette(&pal);
        pc::setvisualpage(0);
        // setrgbpalette takes the number stored in the palette entry, not the colour number. The
        // two agree for 4 and 2, but colour 6, for one, is stored as 20.
        pc::setrgbpalette(pal.colors[4], 40, 10, 10);
        pc::setrgbpalette(pal.colors[2], 10, 30, 10);
        pc::setvisualpage(1);
        return 0;
    });
    EXPECT_EQ(pal.size, 16);
    const signed char want[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pal.colors[i], want[i]);
    const auto& frames = host.frames();
    // This frame was shown before the two changes and must keep the colours of that moment, so
    // each frame needs its own copy of them.
    const pc::Frame& before = frames[frames.size() - 2];
    const pc::Frame& after = frames.back();
    // Default colours with 6-bit v shown as (v * 255 + 31) / 63.
    EXPECT_EQ(before.rgb[0], 0x000000u);
    EXPECT_EQ(before.rgb[4], 0xAA0000u);
    EXPECT_EQ(before.rgb[6], 0xAA5500u);
    EXPECT_EQ(before.rgb[15], 0xFFFFFFu);
    // Worked out, 40 becomes 162, 30 becomes 121 and 10 becomes 40, so colour 4 is 0xA22828 and
    // colour 2 is 0x287928.
    EXPECT_EQ(after.rgb[4], (((40u * 255 + 31) / 63) << 16) | (((10u * 255 + 31) / 63) << 8) | ((10u * 255 + 31) / 63));
    EXPECT_EQ(after.rgb[2], (((10u * 255 + 31) / 63) << 16) | (((30u * 255 + 31) / 63) << 8) | ((10u * 255 + 31) / 63));
    EXPECT_EQ(after.rgb[6], before.rgb[6]);
}

TEST_F(LayerTest, ExtendedKeyReadOnceLeavesItsScanCodeWaiting) {
    // One extended key is two reads, 0 and then 77, so these two keys take three getch calls.
    host.ext(77).keys("x");
    std::vector<int> seen;
    run([&] {
        start();
        seen.push_back(pc::kbhit());
        seen.push_back(pc::getch());
        seen.push_back(pc::kbhit());  // the scan code still waits
        seen.push_back(pc::getch());
        seen.push_back(pc::getch());
        return 0;
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 77, 'x'}));
}

TEST_F(LayerTest, ClosingTheWindowWhileWaitingEndsWithStatusZero) {
    // The loop has no way out of its own: the second getch meets the closed window and does not
    // return. That leaves reads at 1 and the return of 5 unreached.
    host.keys("a").close_window().keys("never read");
    int reads = 0;
    const int status = run([&] {
        start();
        for (;;) {
            pc::getch();
            ++reads;
        }
        return 5;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(host.display_open());
}

TEST_F(LayerTest, WhatIsDrawnOnThePageOnViewIsShownBeforeAWait) {
    host.keys("k");
    run([&] {
        start();
        pc::setactivepage(1);
        pc::setvisualpage(1);
        pc::setfillstyle(1, 1);
        // No page flip follows the bar, so it is the wait in getch that has to bring it to the
        // screen. The point checked, 100,100, lies well inside it.
        pc::bar(5, 12, 360, 265);
        pc::getch();
        return 0;
    });
    EXPECT_EQ(host.last_frame().at(100, 100), 1);
}

TEST_F(LayerTest, ExitEndsTheProgramWithItsStatus) {
    const int status = run([] {
        // pc::exit leaves the lambda without ending the test process, and the 0 after it must not
        // replace the status 1.
        pc::exit(1);
        return 0;
    });
    EXPECT_EQ(status, 1);
}
