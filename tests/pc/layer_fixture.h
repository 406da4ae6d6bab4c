// Runs a piece of a program on the headless host with the built driver file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "hosts/headless/headless.h"
#include "pc/console.h"
#include "pc/graphics.h"

class LayerTest : public ::testing::Test {
  protected:
    void SetUp() override { setenv("BGIPATH", RING_BIN_DIR, 1); }

    // Starts graphics like the programs do; returns graphresult().
    static int start(int driver = pc::VGA, int mode = 1) {
        int gd = driver, gm = mode;
        const char* path = pc::getenv("BGIPATH");
        pc::initgraph(&gd, &gm, path != nullptr ? path : "");
        return pc::graphresult();
    }

    template <class F>
    int run(F&& body) {
        return pc::run_program(&host, std::forward<F>(body));
    }

    pc::HeadlessHost host;
};
