// Writes the display driver file: the EGA and VGA drivers' 640 x 350 mode,
// their default palette, and the project's font.
#include <cstdio>

#include "pc/driver_file.h"
#include "pc/font.h"
#include "pc/graphics.h"

namespace {

pc::DriverInfo driver(int number, uint16_t refresh_hz) {
    pc::DriverInfo info;
    info.driver = static_cast<uint16_t>(number);
    info.mode_count = 1;
    info.modes[0] = {1, pc::kPageWidth, pc::kPageHeight, 2, 16, refresh_hz};
    // The sixteen colours as registers of the 64-colour set: brown is 20,
    // the bright colours 56..63.
    const uint8_t colors[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) info.colors[i] = colors[i];
    // Register bits r g b R G B (5..0): low-case bits add 21, upper-case 42.
    for (int reg = 0; reg < 64; ++reg) {
        info.registers[reg][0] = static_cast<uint8_t>(((reg >> 2) & 1) * 42 + ((reg >> 5) & 1) * 21);
        info.registers[reg][1] = static_cast<uint8_t>(((reg >> 1) & 1) * 42 + ((reg >> 4) & 1) * 21);
        info.registers[reg][2] = static_cast<uint8_t>((reg & 1) * 42 + ((reg >> 3) & 1) * 21);
    }
    return info;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdriver OUTPUT\n");
        return 2;
    }
    pc::DriverFile file;
    file.driver_count = 2;
    file.drivers[0] = driver(pc::EGA, 60);
    file.drivers[1] = driver(pc::VGA, 70);
    file.font = pc::builtin_font();
    const std::vector<uint8_t> bytes = pc::write_driver_file(file);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
