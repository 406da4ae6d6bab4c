// The page on view scaled by the window's own scaler into the page's canvas
// pixels (bytes R, G, B, A), so that the browser shows what the window shows.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "hosts/scaler/scaler.h"
#include "hosts/web/canvas_host.h"

namespace {

struct Scaled {
    pc::ScalePlan plan;
    std::vector<uint32_t> px;
};
Scaled scaled;

constexpr int kLargest = 16384;  // a canvas's side in Chromium

}  // namespace

extern "C" {

// The picture at w x h with filter 0 sharp, 1 nearest, 2 integer, black
// around it: w * h pixels, valid until the next call. Null for a size or
// filter out of range, or before the first page.
EMSCRIPTEN_KEEPALIVE const uint32_t* ring_web_scale(int filter, int w, int h) {
    if (filter < 0 || filter > 2 || w <= 0 || h <= 0 || w > kLargest || h > kLargest) return nullptr;
    const pc::CanvasHost::Picture& shown = pc::page_host().picture();
    if (!shown.shown) return nullptr;
    const auto f = static_cast<pc::Filter>(filter);
    Scaled& s = scaled;
    const size_t pitch = size_t(w) * 4;
    if (s.plan.filter != f || s.plan.out_w != w || s.plan.out_h != h || s.px.empty()) {
        s.plan = pc::make_scale_plan(f, w, h);
        s.px.assign(size_t(w) * h, 0);
        pc::clear_bars(s.plan, s.px.data(), pitch);  // the picture never covers them
    }
    // Red and blue swapped: the scaler's words 0xAARRGGBB become the canvas's
    // byte order; it treats every channel alike, so the bytes are the same.
    uint32_t rgba[16];
    for (int i = 0; i < 16; ++i) {
        const uint32_t v = shown.rgb[i];
        rgba[i] = (v & 0xFFu) << 16 | (v & 0xFF00u) | (v >> 16 & 0xFFu);
    }
    const pc::Rect r = s.plan.picture;
    pc::scale_picture(s.plan, shown.page, rgba, s.px.data() + size_t(r.y) * w + r.x, pitch);
    return s.px.data();
}

// The plan alone, for a shader that mixes as the scaler does: the
// picture's x, y, w, h, then the addresses of its column and row tables
// (source index, and weight in both 16-bit halves), each padded to 8.
EMSCRIPTEN_KEEPALIVE const int32_t* ring_web_scale_plan(int filter, int w, int h) {
    static int32_t out[8];
    static pc::ScalePlan plan;
    if (filter < 0 || filter > 2 || w <= 0 || h <= 0 || w > kLargest || h > kLargest) return nullptr;
    plan = pc::make_scale_plan(static_cast<pc::Filter>(filter), w, h);
    const pc::Rect r = plan.picture;
    const int32_t tables[4] = {
        static_cast<int32_t>(reinterpret_cast<uintptr_t>(plan.x_index.data())),
        static_cast<int32_t>(reinterpret_cast<uintptr_t>(plan.x_weight.data())),
        static_cast<int32_t>(reinterpret_cast<uintptr_t>(plan.y_index.data())),
        static_cast<int32_t>(reinterpret_cast<uintptr_t>(plan.y_weight.data())),
    };
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.w;
    out[3] = r.h;
    for (int i = 0; i < 4; ++i) out[4 + i] = tables[i];
    return out;
}

}  // extern "C"
