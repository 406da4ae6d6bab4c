// The whole viewer in-process, key scripts in and frames out: what its
// tests share (the viewer's start, a test's scene, the frames it drew).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/geometry.h"
#include "hosts/headless/headless.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/keys.h"
#include "tests/common/glyph_text.h"
#include "wirering/model.h"
#include "wirering/panel.h"
#include "wirering/projection.h"
#include "wirering/viewer.h"

namespace viewer_test {

using wire::col_point;
using wire::objekt;
using ringtest::text_at;
using H = pc::HeadlessHost;

constexpr wire::Settings kWirering = {9, 6};
constexpr wire::Settings kWireringB = {3, 12};

// The viewer's own start-up state, from a headless run of its own.
inline std::unique_ptr<wire::State> started(wire::Settings settings) {
    auto s = std::make_unique<wire::State>();
    pc::HeadlessHost host;
    pc::run_program(&host, [&] {
        wire::start(s.get(), settings);
        return 0;
    });
    return s;
}

// The viewer's state as a test follows it, from the viewer's start, and the
// frame that state draws, built from the stages on their own (unit-tested
// elsewhere).
struct Scene {
    std::unique_ptr<wire::State> s;
    objekt* toroid = &s->obj[0];
    ring::matrix& rotmat = s->rotmat;
    ring::vektor& p1 = s->p1.p;
    ring::vektor& p2 = s->p2.p;
    ring::vektor& augen = s->augen.p;
    float &angle = s->angle, &step = s->step, &f = s->f, &zoom = s->zoom, &eyedist = s->eyedist;
    unsigned &mode = s->mode, &dddmode = s->dddmode, &crosson = s->crosson, &info = s->info;

    explicit Scene(wire::Settings settings = kWirering) : s(started(settings)) {}
    void new_axis() { ring::init_rot_matrix(angle, &p1, &p2, &rotmat); }
    void turn(int times = 1) {
        for (int t = 0; t < times; ++t) {
            for (int i = 0; i <= toroid->number; ++i) {
                const ring::vektor from = toroid->point[i].p;
                ring::vekXmat(&from, &rotmat, &toroid->point[i].p);
            }
        }
    }

    std::unique_ptr<pc::Page> render() const {
        objekt achse = {};
        achse.number = 1;
        achse.point[0] = {p1, 5};
        achse.point[1] = {p2, 5};
        const objekt* order[4] = {&s->kreuzm, &s->kreuzp, &achse, toroid};
        const char* const labels[3][3] = {{s->str_eyex, s->str_eyey, s->str_eyez},
                                          {s->str_p1x, s->str_p1y, s->str_p1z},
                                          {s->str_p2x, s->str_p2y, s->str_p2z}};
        auto page = std::make_unique<pc::Page>();
        pc::HeadlessHost host;
        pc::run_program(&host, [&] {
            int gdriver = pc::VGA;
            int gmode = pc::VGAMED;
            pc::initgraph(&gdriver, &gmode, RING_BIN_DIR);
            pc::cleardevice();
            for (int k = crosson != 0 ? 0 : 3; k < 4; ++k) {
                if (dddmode == 0)
                    wire::project(order[k], &augen, f, zoom);
                else
                    wire::ddd_project(order[k], &augen, f, zoom, eyedist);
            }
            if (info != 0) {
                const wire::panel_view v = {mode, &augen, &p1,    &p2,     f,       eyedist,
                                            zoom, angle,  step,   dddmode, crosson, labels};
                wire::panel_scratch scratch;
                wire::info_panel(&v, &scratch);
            }
            *page = pc::graph_page(0);
            return 0;
        });
        return page;
    }
};

inline std::string diff(const pc::Frame& frame, const pc::Page& page) {
    long count = 0;
    std::string first;
    for (int y = 0; y < pc::kPageHeight; ++y) {
        for (int x = 0; x < pc::kPageWidth; ++x) {
            if (frame.at(x, y) == page.px[y][x]) continue;
            if (count++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                        std::to_string(frame.at(x, y)) + " instead of " +
                        std::to_string(page.px[y][x]);
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
}

// The help box: its blue inside and its light red frame.
inline bool shows_help(const pc::Frame& f) {
    return f.at(5, 12) == 12 && f.at(360, 265) == 12 && f.at(6, 13) == 1 && f.at(359, 264) == 1;
}

// Whether any pixel left of the panel has colour c.
inline bool drawing_has(const pc::Frame& f, uint8_t c) {
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < 495; ++x)
            if (f.at(x, y) == c) return true;
    return false;
}

// A number row of the panel: label, then the sign cell and the digits with
// nothing after them.
inline bool panel_row(const pc::Frame& f, int y, const char* label, const char* sign, const char* digits) {
    const int len = static_cast<int>(std::string(digits).size());
    return text_at(f, 500, y, label, 10) && text_at(f, 570, y, sign, 10, true) &&
           text_at(f, 578, y, digits, 10, true) && text_at(f, 578 + 8 * len, y, " ", 10, true);
}

class Viewer : public ::testing::Test {
  protected:
    void SetUp() override { setenv("BGIPATH", RING_BIN_DIR, 1); }

    int run(wire::Settings settings = kWirering) {
        host.keep_frames(0);
        host.on_frame(&Viewer::record, this);
        return pc::run_program(&host, [&settings] { return wire::viewer_main(settings); });
    }

    // The k-th frame from the first one with anything on it (the start-up
    // shows blank pages first): drawn(0) is the first frame of the loop.
    const pc::Frame& drawn(size_t k) const {
        size_t first = 0;
        while (first < shots.size() && blank(*shots[first].frame)) ++first;
        if (first + k >= shots.size()) {
            ADD_FAILURE() << "only " << shots.size() - first << " frames drawn";
            return *shots.back().frame;
        }
        return *shots[first + k].frame;
    }
    size_t first_drawn() const {
        size_t first = 0;
        while (first < shots.size() && blank(*shots[first].frame)) ++first;
        return first;
    }
    const pc::Frame& last() const { return *shots.back().frame; }
    int help_frames() const {
        int n = 0;
        for (const Shot& s : shots) n += shows_help(*s.frame);
        return n;
    }

    struct Shot {
        std::unique_ptr<pc::Frame> frame;
        int visual;  // the page on view
    };
    pc::HeadlessHost host;
    std::vector<Shot> shots;

  private:
    static bool blank(const pc::Frame& f) {
        for (uint8_t c : f.px)
            if (c != 0) return false;
        return true;
    }
    static void record(const pc::Frame& f, void* self) {
        static_cast<Viewer*>(self)->shots.push_back(
            {std::make_unique<pc::Frame>(f), pc::graph_visual_page()});
    }
};

}  // namespace viewer_test
