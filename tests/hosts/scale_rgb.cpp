// The picture the window should show, for the window tests: a 640 x 350 page
// of raw RGB bytes on standard input (16 colours at most) scaled with a filter
// into a W x H output, raw RGB on standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/scaler/scaler.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: scale_rgb sharp|nearest|integer W H < page.rgb > out.rgb\n");
        return 2;
    }
    const pc::Filter filter = std::strcmp(argv[1], "nearest") == 0   ? pc::Filter::Nearest
                              : std::strcmp(argv[1], "integer") == 0 ? pc::Filter::Integer
                                                                     : pc::Filter::Sharp;
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    std::vector<unsigned char> in(640 * 350 * 3);
    if (w <= 0 || h <= 0 || std::fread(in.data(), 1, in.size(), stdin) != in.size()) return 2;
    static pc::Page page;
    uint32_t rgb[16] = {};
    int colours = 0;
    for (int i = 0; i < 640 * 350; ++i) {
        const uint32_t c = uint32_t(in[3 * i]) << 16 | uint32_t(in[3 * i + 1]) << 8 | in[3 * i + 2];
        int k = 0;
        while (k < colours && rgb[k] != c) ++k;
        if (k == colours) {
            if (colours == 16) return 3;
            rgb[colours++] = c;
        }
        page.px[i / 640][i % 640] = static_cast<uint8_t>(k);
    }
    std::vector<uint32_t> out(size_t(w) * h);
    pc::scale_page(page, rgb, filter, w, h, out.data(), size_t(w) * 4);
    std::vector<unsigned char> bytes(out.size() * 3);
    for (size_t i = 0; i < out.size(); ++i) {
        bytes[3 * i] = static_cast<unsigned char>(out[i] >> 16);
        bytes[3 * i + 1] = static_cast<unsigned char>(out[i] >> 8);
        bytes[3 * i + 2] = static_cast<unsigned char>(out[i]);
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
}
