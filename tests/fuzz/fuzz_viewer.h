// Drives a viewer with the fuzzer's bytes as typed keys: 0 starts an
// extended key whose scan code is the next byte, 255 lets a few frames pass,
// and anything else is one key code (so digits and 13 answer the prompts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hosts/headless/headless.h"
#include "pc/host.h"

template <class Viewer>
int fuzz_viewer(const uint8_t* data, size_t size, Viewer viewer) {
    static bool once = [] { return setenv("BGIPATH", RING_BIN_DIR, 1) == 0; }();
    (void)once;
    pc::HeadlessHost host;
    host.keep_frames(0);
    // A frame a command: 50 reach every command and prompt several times
    // over, and an input costs a third of what 150 frames did.
    host.limit_frames(50);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && i + 1 < size)
            host.ext(data[++i]);
        else if (data[i] == 255)
            host.wait(3);
        else
            host.key(data[i]);
    }
    pc::run_program(&host, viewer);
    return 0;
}
