// Runs a viewer under the headless host with a key script and writes the
// last page it showed as 640 x 350 RGB bytes, or as the window's screenshot
// PNG when OUT ends in .png: the native frame and picture that the browser
// tests hold the page's against.
//
//   ring-frame-dump PROGRAM OUT [STEP ...]
//
// A STEP is a key, a code in decimal (97 is 'a') or x and a scan code (x75
// is Left: 0 and then 75), or wN: the keys after it wait until N more pages
// were shown (after the last key: the program runs N more pages). Prints
// "shown N", "status S" and "text" with the text mode output after it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/files/png_file.h"
#include "hosts/headless/headless.h"
#include "pc/host.h"
#include "tools/programs.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ring-frame-dump %s OUT [STEP ...]\n", ring::program_names("|").c_str());
        return 2;
    }
    const std::string program = argv[1];
    const char* out = argv[2];
    pc::HeadlessHost host;
    host.keep_frames(1);
    for (int i = 3; i < argc; ++i) {
        const char* a = argv[i];
        char* end = nullptr;
        if (a[0] == 'w') {
            host.wait(static_cast<int>(std::strtol(a + 1, &end, 10)));
        } else if (a[0] == 'x') {
            host.ext(static_cast<uint8_t>(std::strtol(a + 1, &end, 10)));
        } else {
            host.key(static_cast<uint8_t>(std::strtol(a, &end, 10)));
        }
        if (end == nullptr || *end != '\0') {
            std::fprintf(stderr, "ring-frame-dump: bad argument %s\n", a);
            return 2;
        }
    }

    const pc::Program* found = ring::find_program(program);
    if (found == nullptr) {
        std::fprintf(stderr, "ring-frame-dump: no program %s\n", program.c_str());
        return 2;
    }
    const int status = pc::run_program(&host, [found] { return found->main(*found); });

    const size_t out_len = std::strlen(out);
    const bool png = out_len > 4 && std::strcmp(out + out_len - 4, ".png") == 0;
    if (!host.frames().empty() && png) {
        const pc::Frame& f = host.last_frame();
        static pc::Page page;
        std::memcpy(page.px, f.px.data(), sizeof page.px);
        if (!pc::write_page_png(out, page, f.rgb.data())) {
            std::fprintf(stderr, "ring-frame-dump: cannot write %s\n", out);
            return 2;
        }
    } else if (!host.frames().empty()) {
        const pc::Frame& f = host.last_frame();
        unsigned char rgb[pc::kPageWidth * pc::kPageHeight * 3];
        for (size_t i = 0; i < f.px.size(); ++i) {
            const uint32_t v = f.rgb[f.px[i] & 15];
            rgb[i * 3] = static_cast<unsigned char>(v >> 16);
            rgb[i * 3 + 1] = static_cast<unsigned char>(v >> 8);
            rgb[i * 3 + 2] = static_cast<unsigned char>(v);
        }
        std::FILE* file = std::fopen(out, "wb");
        if (file == nullptr || std::fwrite(rgb, 1, sizeof rgb, file) != sizeof rgb || std::fclose(file) != 0) {
            std::fprintf(stderr, "ring-frame-dump: cannot write %s\n", out);
            return 2;
        }
    }
    std::printf("shown %ld\nstatus %d\ntext\n%s", host.shown(), status, host.text_output().c_str());
    return 0;
}
