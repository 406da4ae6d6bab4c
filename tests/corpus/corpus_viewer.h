// The viewers as the corpus runner starts them: the one place that knows
// how this build lists its programs and runs one under a host.
#pragma once

#include <cstdlib>
#include <string>

#include "hosts/files/png_file.h"
#include "hosts/headless/headless.h"
#include "tools/programs.h"

namespace corpus {

inline bool has_viewer(const std::string& name) { return ring::find_program(name) != nullptr; }

// The program's exit status.
inline int run_viewer(pc::HeadlessHost* host, const std::string& name) {
    const pc::Program* program = ring::find_program(name);
    setenv("BGIPATH", RING_BIN_DIR, 0);  // the driver file of this build
    return pc::run_program(host, [program] { return program->main(*program); });
}

}  // namespace corpus
