// The display driver file: the font, and for each driver its modes and
// default palette. Written by the build, read strictly by initgraph.
//
// Layout (little-endian):
//   0    8  magic "RINGDRV\x1a"
//   8    2  format version, 1
//   10   2  driver count D, 1..4
//   then D driver records:
//        2  driver number
//        2  mode count M, 1..4
//        M mode records of 6 x 2 bytes: mode number, width, height, pages,
//             colours, refresh rate in Hz
//        16 the colour register of each colour number (0..63)
//        192 the 64 colour registers' default red, green, blue (0..63 each)
//   then 2048 bytes: the 8 x 8 font, 256 glyphs of 8 rows, bit 7 leftmost
//   last 4  CRC-32 (IEEE) of every byte before it
// Anything else (a bad magic, version, count, value or CRC, a short file,
// bytes after the CRC) makes the whole file invalid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/page.h"

namespace pc {

struct DriverMode {
    uint16_t mode, width, height, pages, colours, refresh_hz;
};

struct DriverInfo {
    uint16_t driver = 0;
    int mode_count = 0;
    DriverMode modes[4] = {};
    uint8_t colors[16] = {};
    uint8_t registers[64][3] = {};
};

struct DriverFile {
    int driver_count = 0;
    DriverInfo drivers[4];
    Font font = {};
};

// The largest valid file; readers never read more than one byte past it.
constexpr size_t kDriverFileMaxSize = 8192;

std::vector<uint8_t> write_driver_file(const DriverFile& file);
// 0 or grInvalidDriverFile.
int parse_driver_file(const uint8_t* data, size_t size, DriverFile* out);
// Reads dir/RINGGFX.DRV (the current directory when dir is empty):
// 0, grFileNotFound, grFileUnreadable (with the errno in read_error when
// given) or grInvalidDriverFile.
int load_driver_file(const std::string& dir, DriverFile* out, int* read_error = nullptr);

const DriverInfo* find_driver(const DriverFile& file, int driver);
const DriverMode* find_mode(const DriverInfo& info, int mode);

}  // namespace pc
