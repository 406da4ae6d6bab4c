// For the window tests: reads a GIF with giflib and prints what it plays
// ("frames N centiseconds T width W height H"); with FRAME and OUT, writes
// the picture after that frame (-1: the last) as a PPM. Status 1 when the
// file is not a whole GIF.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/hosts/gif_decode.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: gif_info FILE [FRAME OUT.ppm]\n");
        return 2;
    }
    const giftest::Gif g = giftest::decode(argv[1]);
    if (!g.error.empty() || g.frames.empty()) {
        std::fprintf(stderr, "gif_info: %s: %s\n", argv[1], g.error.empty() ? "no frames" : g.error.c_str());
        return 1;
    }
    std::printf("frames %zu centiseconds %ld width %d height %d\n", g.frames.size(), g.total(), g.width,
                g.height);
    if (argc == 4) {
        const long k = std::strtol(argv[2], nullptr, 10);
        const size_t i = k < 0 ? g.frames.size() - 1 : static_cast<size_t>(k);
        if (i >= g.frames.size()) return 2;
        std::FILE* f = std::fopen(argv[3], "wb");
        if (f == nullptr) return 2;
        std::fprintf(f, "P6\n%d %d\n255\n", g.width, g.height);
        for (uint32_t c : g.frames[i].rgb) {
            const unsigned char px[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                         static_cast<unsigned char>(c)};
            std::fwrite(px, 1, 3, f);
        }
        if (std::fclose(f) != 0) return 2;
    }
    return 0;
}
