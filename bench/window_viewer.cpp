// A viewer in a window with a chosen filter and presenter, for
// window_cost.sh: --program NAME (a program of the list, wirering unless
// given), --filter sharp|nearest|integer, --presenter auto|surface|renderer.
#include <cstdio>
#include <cstring>

#include "hosts/window/window.h"
#include "pc/host.h"
#include "tools/programs.h"

// Turns option pairs into window options and a program name, looks the program up, then runs it on
// a window host and exits with the run's result. An unknown name ends it with status 2 before the
// host is built.
int main(int argc, char** argv) {
    pc::WindowOptions options;
    const char* name = "wirering";
    // Steps by option and value, so a last option without a value is ignored: with argc 4, i = 3
    // fails 4 < 4. A stray single word would shift every later pair.
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* v = argv[i + 1];
        if (std::strcmp(argv[i], "--program") == 0)
            name = v;
        else if (std::strcmp(argv[i], "--filter") == 0)
            options.filter = std::strcmp(v, "nearest") == 0   ? pc::Filter::Nearest
                             : std::strcmp(v, "integer") == 0 ? pc::Filter::Integer
                                                              : pc::Filter::Sharp;
        else if (std::strcmp(argv[i], "--presenter") == 0)
            options.presenter = std::strcmp(v, "surface") == 0    ? pc::Presenter::Surface
                                : std::strcmp(v, "renderer") == 0 ? pc::Presenter::Renderer
                                                                  : pc::Presenter::Auto;
    }
    const pc::Program* program = ring::find_program(name);
    if (program == nullptr) {
        std::fprintf(stderr, "window_viewer: no program called %s (%s)\n", name, ring::program_names(", ").c_str());
        return 2;
    }
    pc::WindowHost host(program->name, options);
    // The lambda holds a copy of the pointer and hands the program its own entry.
    return pc::run_program(&host, [program] { return program->main(*program); });
}
