// Writes the viewers' own pictures at build time:
//   ringpictures DRIVER_DIR icons PROGRAM OUT_DIR
//       OUT_DIR/hicolor/NxN/apps/PROGRAM.png at the usual icon sizes, and
//       OUT_DIR/PROGRAM_icon.cpp with the window icon as data;
//   ringpictures DRIVER_DIR frame PROGRAM OUT.png
//       the first frame the program shows, as a page PNG;
//   ringpictures programs
//       the programs' names, one a line, for the scripts;
//   ringpictures start-keys PROGRAM
//       the keys it wants typed before its frames run (often none).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "hosts/files/png_file.h"
#include "hosts/window/program_icon.h"
#include "tools/pictures.h"
#include "tools/programs.h"

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

int usage() {
    std::fputs("usage: ringpictures DRIVER_DIR icons PROGRAM OUT_DIR\n"
               "       ringpictures DRIVER_DIR frame PROGRAM OUT.png\n"
               "       ringpictures programs\n"
               "       ringpictures start-keys PROGRAM\n",
               stderr);
    return 2;
}

// Draws the icon at the size the window host expects and writes it as C++ source for the viewer's
// build to compile in. The array's length and the picture both come from kIconSize, so they agree.
bool write_icon_source(const std::string& path, const pc::Program& program) {
    const std::vector<uint32_t> icon = pictures::draw_icon(program, ring::kIconSize).argb;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    // The written source includes the header because a const array at namespace scope is local to
    // its file unless an extern declaration comes first.
    std::fprintf(f, "// Written by ringpictures: %s's window icon.\n#include \"hosts/window/program_icon.h\"\n\n"
                    "namespace ring {\n\nconst uint32_t kIcon[kIconSize * kIconSize] = {\n",
                 program.name);
    // Eight pixels go on a line: i = 7 ends the first one. The comma after the last value is
    // allowed in an initialiser.
    for (size_t i = 0; i < icon.size(); ++i)
        std::fprintf(f, "0x%08x,%s", icon[i], i % 8 == 7 ? "\n" : " ");
    std::fputs("};\n\n}  // namespace ring\n", f);
    return std::fclose(f) == 0;
}

bool write_icons(const pc::Program& program, const std::filesystem::path& out) {
    const std::string name = program.name;
    // Each size is drawn afresh, not scaled from a larger one, since draw_icon fits the rim, the
    // corners and the line strength to the size. Each pass therefore runs the viewer headless
    // again.
    for (int size : kIconSizes) {
        const std::filesystem::path dir =
            out / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        // Makes the missing parents too, OUT_DIR among them, so the source file written after the
        // loop finds its folder there.
        std::filesystem::create_directories(dir);
        const pictures::Icon icon = pictures::draw_icon(program, size);
        if (!pc::write_argb_png((dir / (name + ".png")).c_str(), size, size, icon.argb.data())) return false;
    }
    return write_icon_source((out / (name + "_icon.cpp")).string(), program);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "programs") {
        for (const pc::Program* p : ring::programs()) std::printf("%s\n", p->name);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "start-keys") {
        const pc::Program* p = ring::find_program(argv[2]);
        if (p == nullptr) return usage();
        std::printf("%s\n", p->start_keys);
        return 0;
    }
    const pc::Program* found = argc == 5 ? ring::find_program(argv[3]) : nullptr;
    if (found == nullptr) return usage();
    const pc::Program& program = *found;
    setenv("BGIPATH", argv[1], 1);
    const std::string what = argv[2];
    bool ok = false;
    if (what == "icons") {
        ok = write_icons(program, argv[4]);
    } else if (what == "frame") {
        const pc::Frame f = pictures::viewer_frame(program, "", 0);
        pc::Page page;
        std::copy(f.px.begin(), f.px.end(), &page.px[0][0]);
        ok = pc::write_page_png(argv[4], page, f.rgb.data());
    } else {
        return usage();
    }
    if (!ok) std::fprintf(stderr, "ringpictures: could not write %s\n", argv[4]);
    return ok ? 0 : 1;
}
