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
    int gdriver;         // build settings: the driver it asks for (9 VGA, 3 EGA)
    unsigned sections;   // and the wire toroid's sections (0: not a wire viewer)
    const char* start_keys;  // typed before the first frame can show (a help page to leave)
    const char* icon_keys;   // leave the toroid alone on the page: no panel, axis or crosses
    PointerKeys pointer_keys;  // what a pinch or Ctrl+wheel types to zoom
};

}  // namespace pc
