// Runs drawing code with graphics started on the headless host and keeps the
// page it drew on, with a reference page to compare it against.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "hosts/headless/headless.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/page.h"

namespace wiretest {

class Drawing : public ::testing::Test {
  protected:
    // fn draws on page 0, cleared and active; page() is what it left.
    template <class F>
    void draw(F fn) {
        pc::HeadlessHost host;
        const int status = pc::run_program(&host, [&] {
            int gdriver = pc::VGA;
            int gmode = pc::VGAMED;
            pc::initgraph(&gdriver, &gmode, RING_BIN_DIR);
            if (pc::graphresult() != pc::grOk) return 1;
            pc::setactivepage(0);
            pc::cleardevice();
            fn();
            *page_ = pc::graph_page(0);
            return 0;
        });
        ASSERT_EQ(status, 0) << "graphics did not start from " << RING_BIN_DIR;
    }

    const pc::Page& page() const { return *page_; }
    pc::Page* expected() { return expected_.get(); }

    // Pixels that differ from the reference page, and where the first one is.
    std::string diff() const {
        long count = 0;
        std::string first;
        for (int y = 0; y < pc::kPageHeight; ++y) {
            for (int x = 0; x < pc::kPageWidth; ++x) {
                if (page_->px[y][x] == expected_->px[y][x]) continue;
                if (count++ == 0) {
                    first = " first at (" + std::to_string(x) + ", " + std::to_string(y) +
                            "): " + std::to_string(page_->px[y][x]) + " instead of " +
                            std::to_string(expected_->px[y][x]);
                }
            }
        }
        return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
    }

    // How many pixels are not black.
    long lit() const {
        long n = 0;
        for (const auto& row : page_->px)
            for (uint8_t c : row) n += c != 0;
        return n;
    }

  private:
    std::unique_ptr<pc::Page> page_ = std::make_unique<pc::Page>();
    std::unique_ptr<pc::Page> expected_ = std::make_unique<pc::Page>();
};

}  // namespace wiretest
