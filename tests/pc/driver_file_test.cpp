// The driver file: what the build writes is read back, and every damage is
// refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pc/driver_file.h"
#include "pc/font.h"
#include "pc/graphics.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, which then fails the grOk check each caller
// makes before relying on the bytes.
std::vector<uint8_t> built_file() {
    std::ifstream in(std::string(RING_BIN_DIR) + "/RINGGFX.DRV", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the status is kept; the parsed contents are dropped.
int parse(const std::vector<uint8_t>& bytes) {
    pc::DriverFile f;
    return pc::parse_driver_file(bytes.data(), bytes.size(), &f);
}

struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/ringdrv-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    void write(const std::vector<uint8_t>& bytes) const {
        // Opening truncates, so each write replaces the former contents. The stream closes on
        // return, which puts the bytes in the file before a test loads it.
        std::ofstream out(path / pc::kDriverFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

}  // namespace

TEST(DriverFile, TheBuiltFileHoldsBothDriversAndTheFont) {
    pc::DriverFile f;
    const auto bytes = built_file();
    ASSERT_EQ(pc::parse_driver_file(bytes.data(), bytes.size(), &f), pc::grOk);
    const pc::DriverInfo* vga = pc::find_driver(f, pc::VGA);
    const pc::DriverInfo* ega = pc::find_driver(f, pc::EGA);
    ASSERT_NE(vga, nullptr);
    ASSERT_NE(ega, nullptr);
    EXPECT_EQ(pc::find_mode(*vga, 1)->refresh_hz, 70);
    EXPECT_EQ(pc::find_mode(*ega, 1)->refresh_hz, 60);
    // A mode or driver the file does not hold gives a null pointer, not a default entry.
    EXPECT_EQ(pc::find_mode(*vga, 0), nullptr);
    EXPECT_EQ(pc::find_driver(f, 7), nullptr);
    // Brown is register 20, and it shows (42, 21, 0).
    EXPECT_EQ(vga->colors[6], 20);
    EXPECT_EQ(vga->registers[20][0], 42);
    EXPECT_EQ(vga->registers[20][1], 21);
    EXPECT_EQ(vga->registers[20][2], 0);
    EXPECT_EQ(0, std::memcmp(&f.font, &pc::builtin_font(), sizeof f.font));
    // Writing the parsed file back gives the same bytes, so no field is lost or altered between
    // reading and writing.
    EXPECT_EQ(pc::write_driver_file(f), bytes);
}

TEST(DriverFile, EveryTruncationAndEveryFlippedByteIsRefused) {
    const auto good = built_file();
    ASSERT_EQ(parse(good), pc::grOk);
    // The lengths run from 0 to one byte short of the whole, so the empty file is included. ASSERT
    // stops at the first failure instead of reporting thousands.
    for (size_t n = 0; n < good.size(); ++n)
        ASSERT_EQ(parse(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n))),
                  pc::grInvalidDriverFile) << n;
    for (size_t i = 0; i < good.size(); ++i) {
        auto bad = good;
        // One bit is flipped in each byte in turn, on a fresh copy, so exactly one byte is wrong
        // each time.
        bad[i] ^= 0x10;
        ASSERT_EQ(parse(bad), pc::grInvalidDriverFile) << i;
    }
    // Extra data after a complete file is refused as well.
    auto longer = good;
    longer.push_back(0);
    EXPECT_EQ(parse(longer), pc::grInvalidDriverFile);
}

TEST(DriverFile, ValuesOutOfRangeAreRefusedEvenWithAGoodChecksum) {
    pc::DriverFile f;
    const auto bytes = built_file();
    ASSERT_EQ(pc::parse_driver_file(bytes.data(), bytes.size(), &f), pc::grOk);
    // Each bad value goes into its own copy of the good file, and write_driver_file computes a
    // checksum that matches it. The refusal must therefore come from the check of the value
    // itself.
    pc::DriverFile bad_colour = f;
    bad_colour.drivers[0].colors[3] = 64;
    EXPECT_EQ(parse(pc::write_driver_file(bad_colour)), pc::grInvalidDriverFile);
    pc::DriverFile bad_mode = f;
    bad_mode.drivers[1].modes[0].height = 480;
    EXPECT_EQ(parse(pc::write_driver_file(bad_mode)), pc::grInvalidDriverFile);
    // Two entries with the same driver number are refused, since a search by number could not tell
    // them apart.
    pc::DriverFile twice = f;
    twice.drivers[1].driver = twice.drivers[0].driver;
    EXPECT_EQ(parse(pc::write_driver_file(twice)), pc::grInvalidDriverFile);
}

TEST(DriverFile, LoadingFindsMissingEmptyLargeAndOddFiles) {
    TempDir dir;
    pc::DriverFile f;
    EXPECT_EQ(pc::load_driver_file(dir.path.string(), &f), pc::grFileNotFound);
    EXPECT_EQ(pc::load_driver_file((dir.path / "nowhere").string(), &f), pc::grFileNotFound);
    // An empty file does exist, so the answer changes from not found to invalid.
    dir.write({});
    EXPECT_EQ(pc::load_driver_file(dir.path.string(), &f), pc::grInvalidDriverFile);
    dir.write(built_file());
    EXPECT_EQ(pc::load_driver_file(dir.path.string(), &f), pc::grOk);
    EXPECT_EQ(pc::load_driver_file(dir.path.string() + "/", &f), pc::grOk);
    // A file where a folder belongs: nothing to find inside it.
    EXPECT_EQ(pc::load_driver_file((dir.path / pc::kDriverFileName).string(), &f), pc::grFileNotFound);
    // A huge file is refused after a bounded read (it is sparse: reading it
    // whole would take long).
    {
        const int fd = ::open((dir.path / pc::kDriverFileName).c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        // 1LL << 34 is 16 GiB, set as a length without writing any data.
        ASSERT_EQ(::ftruncate(fd, 1LL << 34), 0);
        ::close(fd);
    }
    EXPECT_EQ(pc::load_driver_file(dir.path.string(), &f), pc::grInvalidDriverFile);
    // A folder or a FIFO in the file's place.
    fs::remove(dir.path / pc::kDriverFileName);
    // Something that is not a regular file counts as not found, not as invalid.
    fs::create_directory(dir.path / pc::kDriverFileName);
    EXPECT_EQ(pc::load_driver_file(dir.path.string(), &f), pc::grFileNotFound);
    fs::remove(dir.path / pc::kDriverFileName);
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a loader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((dir.path / pc::kDriverFileName).c_str(), 0600), 0);
    EXPECT_EQ(pc::load_driver_file(dir.path.string(), &f), pc::grFileNotFound);
}
