// ring-record: runs a viewer without a display, typing a key script, and
// records SECONDS of its emulated display into a new GIF file.
//
//   ring-record VIEWER SECONDS OUT.gif [STEP...]
//
// VIEWER is one of the programs (ring-record lists them). Each STEP is one of
//   keys:TEXT   types TEXT, one key a character
//   line:TEXT   types TEXT and Enter
//   ext:N       a key without a character: 0, then scan code N
//   wait:N      lets N refreshes pass (also while the viewer waits for a key)
// The run always lasts SECONDS on the display's clock (70 or 60 refreshes a
// second), and the same script always gives the same file. The driver file
// is looked for as the programs look for it: BGIPATH, else the current
// folder and the data folder installed beside ring-record.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/cli/install_paths.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/recording.h"
#include "pc/graphics.h"
#include "pc/printable.h"
#include "tools/programs.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: ring-record %s SECONDS OUT.gif "
                 "[keys:TEXT|line:TEXT|ext:N|wait:N]...\n",
                 ring::program_names("|").c_str());
    return 2;
}

bool add_step(pc::HeadlessHost* host, const std::string& step) {
    const size_t colon = step.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = step.substr(0, colon), arg = step.substr(colon + 1);
    if (kind == "keys") {
        host->keys(arg);
    } else if (kind == "line") {
        host->line(arg);
    } else if (kind == "ext" || kind == "wait") {
        char* end = nullptr;
        const long n = std::strtol(arg.c_str(), &end, 10);
        if (arg.empty() || *end != '\0' || n < 0 || n > (kind == "ext" ? 255 : 1000000)) return false;
        if (kind == "ext")
            host->ext(static_cast<uint8_t>(n));
        else
            host->wait(static_cast<int>(n));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string viewer = argv[1];
    char* end = nullptr;
    const double seconds = std::strtod(argv[2], &end);
    if (*end != '\0' || !(seconds > 0 && seconds <= 3600)) return usage();
    const pc::Program* program = ring::find_program(viewer);
    if (program == nullptr) return usage();

    pc::HeadlessRecording recording;  // outlives the host's display
    pc::HeadlessHost host;
    host.keep_frames(0);
    for (int i = 4; i < argc; ++i) {
        if (!add_step(&host, argv[i])) {
            std::fprintf(stderr, "ring-record: not a step: %s\n", pc::printable(argv[i]).c_str());
            return usage();
        }
    }
    // Then nothing more is typed until the time is up.
    host.wait(1000000000);
    host.limit_seconds(seconds);
    if (!recording.start(argv[3])) {
        std::fprintf(stderr, "ring-record: cannot create %s: %s\n", pc::printable(argv[3]).c_str(),
                     std::strerror(errno));
        return 1;
    }
    host.observe(&recording);
    pc::set_driver_folder(pc::installed_data_folder().c_str());
    pc::run_program(&host, [program] { return program->main(*program); });
    const pc::RecordSummary& s = recording.summary();
    // A viewer that never showed a page said why on its console (no driver file).
    if (!s.ok()) {
        const std::string& text = host.text_output();
        for (size_t at = 0; at < text.size();) {
            const size_t eol = std::min(text.find('\n', at), text.size());
            std::fprintf(stderr, "%s\n", pc::printable(text.substr(at, eol - at)).c_str());
            at = eol + 1;
        }
    }
    std::fprintf(stderr, "%s\n", pc::describe(s).c_str());
    if (!s.ok() || !s.stopped_by.empty()) return 1;
    std::printf("frames %ld centiseconds %ld bytes %zu\n", s.frames, s.centiseconds, s.bytes);
    return 0;
}
