// One program that runs on the emulated PC: what the tools, tests and
// benchmarks that loop over all programs need to know of it.
#pragma once

#include "pc/pointer.h"

namespace pc {

struct Program {
    const char* name;     // the command's name: "wirering"
    const char* summary;  // one sentence for --help and the lists
    const char* key_summary;  // the keys, as --help lists them
    // The program's whole life under the host that run_program set up.
    int (*main)(const Program& self);
    int gdriver;  // the driver it asks for (9 VGA, 3 EGA)
    // Keys that keep its frame loop busy in tests and benchmarks: each changes
    // the view, and typed twice they leave it as it was.
    const char* busy_keys;
    const char* start_keys;  // typed before the first frame can show (a help page to leave)
    const char* icon_keys;   // leave the toroid alone on the page: no panel, axis or crosses
    PointerKeys pointer_keys;  // what a pinch or Ctrl+wheel types to zoom
};

}  // namespace pc
