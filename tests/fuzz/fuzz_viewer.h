// Drives a viewer with the fuzzer's bytes as typed keys: 0 starts an
// extended key whose scan code is the next byte, 255 lets a few frames pass,
// and anything else is one key code (so digits and 13 answer the prompts).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hosts/headless/headless.h"
#include "pc/device.h"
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
    // Once every key is taken, a few frames draw the last command's effect;
    // the rest would only turn the toroid on, costing much and telling the
    // fuzzer nothing new: the run ends there.
    struct Tail {
        pc::HeadlessHost* host;
        bool set;
    } tail{&host, false};
    host.on_frame(
        [](const pc::Page&, const uint32_t*, long number, void* ctx) {
            auto* t = static_cast<Tail*>(ctx);
            if (t->set || !t->host->script_done() || !pc::device().keys.empty()) return;
            t->set = true;
            t->host->limit_frames(std::min(50L, number + 1 + 3));
        },
        &tail);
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
