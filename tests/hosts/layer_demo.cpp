// The graphics layer in a real window: two pages of lines, filled polygons
// and text under a changed palette, shown one after the other for the
// window tests to photograph, then page 1 with a small mark ('m'). Writes each page's own PNG into the directory
// given as its argument, as the reference for those photographs; --filter
// and --presenter choose how the window shows them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/files/png_file.h"
#include "hosts/window/window.h"
#include "pc/console.h"
#include "pc/graphics.h"

namespace {

void draw_page0() {
    pc::setactivepage(0);
    pc::cleardevice();
    pc::setcolor(14);
    for (int i = 0; i <= 16; ++i) pc::line(0, 0, 639, i * 349 / 16.0);  // a fan from the corner
    pc::setcolor(12);
    pc::line(-5000, 340, 9000, 300);  // far off both sides, cut at the edges
    const pc::coord quad[] = {120, 60, 420, 110, 360, 300, 80, 250};
    pc::setfillstyle(1, 1);
    pc::setcolor(15);
    pc::fillpoly(4, quad);
    pc::setcolor(10);
    pc::outtextxy(200, 170, "PAGE 0: lines, polygon, text");
    pc::rectangle(0, 0, 639, 349);
}

void draw_page1() {
    pc::setactivepage(1);
    pc::cleardevice();
    for (int c = 0; c < 16; ++c) {  // every colour number once
        pc::setfillstyle(1, c);
        pc::bar(c * 40, 0, c * 40 + 39, 60);
    }
    const pc::coord tri[] = {320, 80, 620, 340, -300, 340};  // one corner far off the page
    pc::setfillstyle(1, 5);
    pc::setcolor(11);
    pc::fillpoly(3, tri);
    pc::setcolor(15);
    pc::outtextxy(8, 330, "PAGE 1: bars in every colour");
    pc::setcolor(2);
    pc::line(639, 349, 320, 80);
}

// ref-pageN.png: page 0 or 1 as it is now (N is 2 for page 1 with its mark).
bool write_reference(const char* dir, int page, int n) {
    if (dir == nullptr) return true;
    uint32_t rgb[16];
    pc::graph_rgb(rgb);
    // Written under another name first: a test waiting for the file sees it whole.
    const std::string path = std::string(dir) + "/ref-page" + std::to_string(n) + ".png";
    const std::string part = path + ".part";
    return pc::write_page_png(part.c_str(), pc::graph_page(page), rgb) &&
           std::rename(part.c_str(), path.c_str()) == 0;
}

// One key; the second code of a key without a character is part of it.
int read_key() {
    const int c = pc::getch();
    return c == 0 ? 256 + pc::getch() : c;
}

int demo(const char* ref_dir) {
    int gdriver = pc::VGA, gmode = pc::VGAMED;
    const char* path = pc::getenv("BGIPATH");
    pc::initgraph(&gdriver, &gmode, path != nullptr ? path : "");
    const int result = pc::graphresult();
    if (result != pc::grOk) {
        pc::printf("graphresult %d: %s\n", result, pc::grapherrormsg(result));
        return 1;
    }
    draw_page0();
    draw_page1();
    // Colour 1 becomes orange and colour 5 pale blue, on both pages at once.
    pc::palettetype pal;
    pc::getpalette(&pal);
    pc::setrgbpalette(pal.colors[1], 63, 32, 0);
    pc::setrgbpalette(pal.colors[5], 40, 50, 63);
    if (!write_reference(ref_dir, 0, 0) || !write_reference(ref_dir, 1, 1)) {
        std::fprintf(stderr, "layer_demo: cannot write the reference pictures\n");
        return 2;
    }

    pc::setvisualpage(0);
    read_key();
    pc::setvisualpage(1);
    // 'm': a small mark on the page in view, shown again; the window
    // redraws only around it. Its reference is written first.
    for (int key; (key = read_key()) != 'q';) {
        if (key != 'm') continue;
        pc::setactivepage(1);
        pc::setfillstyle(1, 14);
        pc::bar(501, 41, 503, 42);
        if (!write_reference(ref_dir, 1, 2)) return 2;
        pc::setvisualpage(1);
    }
    pc::closegraph();
    return 0;
}

// The test's own options: [--filter sharp|nearest|integer]
// [--presenter auto|surface|renderer] [REF_DIR [RECORD_FILE [LIMIT]]], the
// recording as the command line would set it.
bool parse(int argc, char** argv, pc::WindowOptions* options, const char** ref_dir) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (std::strcmp(a, "--filter") == 0) {
            ++i;
            if (std::strcmp(v, "sharp") == 0) options->filter = pc::Filter::Sharp;
            else if (std::strcmp(v, "nearest") == 0) options->filter = pc::Filter::Nearest;
            else if (std::strcmp(v, "integer") == 0) options->filter = pc::Filter::Integer;
            else return false;
        } else if (std::strcmp(a, "--presenter") == 0) {
            ++i;
            if (std::strcmp(v, "auto") == 0) options->presenter = pc::Presenter::Auto;
            else if (std::strcmp(v, "surface") == 0) options->presenter = pc::Presenter::Surface;
            else if (std::strcmp(v, "renderer") == 0) options->presenter = pc::Presenter::Renderer;
            else return false;
        } else if (*ref_dir == nullptr) {
            *ref_dir = a;
        } else if (options->record_path.empty()) {
            options->record_path = a;
        } else {
            options->record_limit = std::strtoul(a, nullptr, 10);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    pc::WindowOptions options;
    const char* ref_dir = nullptr;
    if (!parse(argc, argv, &options, &ref_dir)) {
        std::fprintf(stderr, "usage: layer_demo [--filter F] [--presenter P] [REF_DIR [RECORD_FILE [LIMIT]]]\n");
        return 2;
    }
    pc::WindowHost host("layer_demo", options);
    return pc::run_program(&host, [&] { return demo(ref_dir); });
}
