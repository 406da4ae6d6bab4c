// PNG files of a page, read back with libpng: format, palette, aspect, pixels, names.
#include "hosts/files/png_file.h"
#include "hosts/terminal/signals.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What read_png hands back. The fields keep these defaults until the matching chunk has been read,
// and ok turns true only once the whole file has decoded.
struct Decoded {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, color_type = 0;
    std::vector<png_color> palette;
    bool has_phys = false;
    png_uint_32 phys_x = 0, phys_y = 0;
    // PNG_RESOLUTION_UNKNOWN is 0, so -1 can't pass for a unit read from a file.
    int phys_unit = -1;
    int channels = 0;
    std::vector<uint8_t> px;  // row by row, `channels` bytes a pixel
};

Decoded read_png(const std::string& path) {
    Decoded d;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return d;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports an error by jumping back to here, so this must
    // be set before the first call that reads. A damaged file then comes back with ok false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        d.ok = false;
        return d;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_get_IHDR(png, info, &d.width, &d.height, &d.bit_depth, &d.color_type, nullptr, nullptr, nullptr);
    png_colorp plte = nullptr;
    int n = 0;
    // The entries belong to info, so they are copied out before png_destroy_read_struct frees
    // them.
    if (png_get_PLTE(png, info, &plte, &n) != 0) d.palette.assign(plte, plte + n);
    d.has_phys = png_get_pHYs(png, info, &d.phys_x, &d.phys_y, &d.phys_unit) != 0;
    // Pixels of 1, 2 or 4 bits are spread to a byte each, which the row size below counts on;
    // bit_depth still tells what the file holds.
    if (d.bit_depth < 8) png_set_packing(png);
    d.channels = png_get_channels(png, info);
    const size_t row = size_t{d.width} * static_cast<size_t>(d.channels);
    d.px.resize(row * d.height);
    for (png_uint_32 y = 0; y < d.height; ++y) png_read_row(png, d.px.data() + y * row, nullptr);
    // Reads on to the end of the file, so damage after the last row also counts as a failure.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    d.ok = true;
    return d;
}

// Every colour number in every row and column position pattern, and
// distinct colours with all three channels in use.
std::unique_ptr<pc::Page> test_page() {
    auto page = std::make_unique<pc::Page>();
    // Colours run in threes along a row and each row starts 7 further on: x = 5, y = 2 gives (1 +
    // 14) % 16 = 15.
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x) page->px[y][x] = static_cast<uint8_t>((x / 3 + y * 7) % 16);
    // The formula gives 0 at both of these corners; the marks tell a picture's start from its end.
    page->px[0][0] = 15;
    page->px[349][639] = 1;
    return page;
}

// Colours are 0xRRGGBB with a zero top byte. The last has three different bytes, so swapped
// channels would show.
const uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0x123456};

// Runs each test inside its own new directory, so that relative names land there and screenshot
// numbers start from nothing.
class PngFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/png_file_test.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Step out first, so that the directory being removed is not the current one.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    fs::path dir_, old_;
};

TEST_F(PngFile, IsIndexedWithTheSixteenColoursTheAspectAndThePixels) {
    const auto page = test_page();
    ASSERT_TRUE(pc::write_page_png("page.png", *page, kRgb));
    const Decoded d = read_png("page.png");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 640u);
    EXPECT_EQ(d.height, 350u);
    EXPECT_EQ(d.bit_depth, 8);
    EXPECT_EQ(d.color_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(d.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.palette[i].red, kRgb[i] >> 16);
        EXPECT_EQ(d.palette[i].green, (kRgb[i] >> 8) & 0xFF);
        EXPECT_EQ(d.palette[i].blue, kRgb[i] & 0xFF);
    }
    ASSERT_TRUE(d.has_phys);
    // pHYs counts pixels per unit, so 640 / 48 by 350 / 35 is 13.33 by 10, which is 4:3.
    EXPECT_EQ(d.phys_x, 48u);
    EXPECT_EQ(d.phys_y, 35u);
    EXPECT_EQ(d.phys_unit, PNG_RESOLUTION_UNKNOWN);
    // Counted rather than expected one by one, so a bad picture gives one failure and not up to
    // 224,000.
    int mismatches = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) mismatches += d.px[y * 640 + x] != page->px[y][x];
    EXPECT_EQ(mismatches, 0);
}

TEST_F(PngFile, ColourNumbersBeyondFifteenStayInsideThePalette) {
    auto page = test_page();
    page->px[10][10] = 0x1F;  // never drawn by the layer, but the file must stay valid
    ASSERT_TRUE(pc::write_page_png("page.png", *page, kRgb));
    const Decoded d = read_png("page.png");
    ASSERT_TRUE(d.ok);
    // 0x1F is 31; its low four bits are 15, the last palette entry.
    EXPECT_EQ(d.px[10 * 640 + 10], 15);
}

TEST_F(PngFile, ScreenshotsTakeTheFirstFreeNumberAndNeverOverwrite) {
    const auto page = test_page();
    { std::ofstream("ring-0002.png") << "keep"; }
    // With 0002 taken beforehand, the first call gets 0001 and the second has to step over to
    // 0003; another prefix counts by itself.
    EXPECT_EQ(pc::save_screenshot("ring", *page, kRgb), "ring-0001.png");
    EXPECT_EQ(pc::save_screenshot("ring", *page, kRgb), "ring-0003.png");
    EXPECT_EQ(pc::save_screenshot("other", *page, kRgb), "other-0001.png");
    std::ifstream kept("ring-0002.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    const Decoded d = read_png("ring-0003.png");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.px[0], 15);
}

TEST_F(PngFile, PicturesAreRgbaAndShareTheScreenshotNumbers) {
    // 3 x 2: each channel distinct, alpha from clear to opaque.
    const uint32_t argb[6] = {0x00000000, 0xFF102030, 0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF};
    const auto page = test_page();
    EXPECT_EQ(pc::save_screenshot("ring", *page, kRgb), "ring-0001.png");
    EXPECT_EQ(pc::save_picture("ring", 3, 2, argb), "ring-0002.png");
    // A picture without width is refused, and the empty name is how that is told.
    EXPECT_EQ(pc::save_picture("ring", 0, 2, argb), "");
    const Decoded d = read_png("ring-0002.png");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 3u);
    EXPECT_EQ(d.height, 2u);
    EXPECT_EQ(d.color_type, PNG_COLOR_TYPE_RGB_ALPHA);
    ASSERT_EQ(d.px.size(), 24u);
    // The words are 0xAARRGGBB but the file's bytes go red, green, blue, alpha: 0xFF102030 reads
    // back as 10 20 30 FF. Colours are not multiplied by alpha, so 0x80FF0000 keeps red at 255.
    for (int i = 0; i < 6; ++i) {
        const uint8_t* p = &d.px[static_cast<size_t>(i) * 4];
        EXPECT_EQ(p[0], (argb[i] >> 16) & 255) << i;
        EXPECT_EQ(p[1], (argb[i] >> 8) & 255) << i;
        EXPECT_EQ(p[2], argb[i] & 255) << i;
        EXPECT_EQ(p[3], argb[i] >> 24) << i;
    }
    EXPECT_FALSE(pc::write_argb_png("/dev/full", 3, 2, argb));
}

TEST_F(PngFile, FailureLeavesNoFileAndSaysSo) {
    const auto page = test_page();
    EXPECT_FALSE(pc::write_page_png("no/such/dir/page.png", *page, kRgb));
    EXPECT_FALSE(pc::write_page_png("/dev/full", *page, kRgb));  // a write error, not just open
    // A current directory that is gone: no name can be created.
    fs::create_directory("gone");
    // The process stays in the directory after its name is removed, and creating a file there then
    // fails.
    fs::current_path("gone");
    fs::remove(dir_ / "gone");
    EXPECT_EQ(pc::save_screenshot("ring", *page, kRgb), "");
    const uint32_t argb[1] = {0xFFFFFFFF};
    EXPECT_EQ(pc::save_picture("ring", 1, 1, argb), "");
    fs::current_path(dir_);
    // Covers every failed call above: neither a partial file nor a leftover directory remains.
    EXPECT_TRUE(fs::is_empty(dir_));
}

// Under a file-size limit (ulimit -f) the program's signal set-up makes the
// write fail instead of killing the program: the reason is given, no part of
// a picture is left, and the next one, with room, is saved. In a child, as
// the limit is the whole process's.
TEST_F(PngFile, AScreenshotPastTheFileSizeLimitLeavesNothingAndSaysWhy) {
    const pid_t pid = fork();
    // The child leaves only through _exit, with a code for the step that failed, so it never runs
    // TearDown on the directory it shares with the parent.
    if (pid == 0) {
        // Must come before the limit is met: by default SIGXFSZ ends the process, and write never
        // gets to return EFBIG.
        pc::install_signal_handlers();
        const auto page = test_page();
        // Only the soft limit drops to 1024 bytes; the open hard limit lets it be raised again
        // below.
        rlimit limit = {1024, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        std::string why;
        if (!pc::save_screenshot("ring", *page, kRgb, &why).empty()) _exit(3);
        if (why != std::strerror(EFBIG)) _exit(4);
        if (!fs::is_empty(".")) _exit(5);
        limit.rlim_cur = RLIM_INFINITY;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        // The number is 0001 again, as the failed attempt left no file to hold it.
        if (pc::save_screenshot("ring", *page, kRgb, &why) != "ring-0001.png") _exit(6);
        _exit(std::distance(fs::directory_iterator("."), fs::directory_iterator()) == 1 ? 0 : 7);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(read_png("ring-0001.png").ok);
}

}  // namespace
