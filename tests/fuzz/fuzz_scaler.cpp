// Holds the scaler's fast paths to its definition, the portable whole
// picture, on any page, palette, output size and filter: under each path the
// processor has, the whole picture is its bytes, a region is its bytes there
// and nothing written elsewhere, and a changed page redrawn where the window
// redraws it (PageChanges, picture_region) is the new page's whole picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/scaler/scaler.h"
#include "pc/isa.h"
#include "pc/page_changes.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Every byte the same, so that a memset lays it.
constexpr uint8_t kUntouchedByte = 0x5A;

void untouched(std::vector<uint32_t>& v, size_t n) {
    v.resize(n);
    std::memset(v.data(), kUntouchedByte, n * 4);
}

uint32_t* at(std::vector<uint32_t>& v, int stride, int x, int y) {
    return v.data() + static_cast<size_t>(y) * stride + x;
}

[[noreturn]] void fail(const char* what, pc::Isa isa, const pc::ScalePlan& plan, int x, int y) {
    std::fprintf(stderr, "%s differs under %s: filter %d, output %d x %d, picture %d x %d, at (%d, %d)\n", what,
                 pc::isa_name(isa), static_cast<int>(plan.filter), plan.out_w, plan.out_h, plan.picture.w,
                 plan.picture.h, x, y);
    std::abort();
}

// Each pixel of got within want's picture (pixels of `inside` from want,
// the rest untouched); rows are stride pixels long, and the pixels past the
// picture's width must stay untouched. Runs of a row are compared whole: a
// pixel's own compare only names the first that differs.
void expect(const char* what, pc::Isa isa, const pc::ScalePlan& plan, int stride, std::vector<uint32_t>& got,
            std::vector<uint32_t>& want, pc::Rect inside) {
    static std::vector<uint32_t> blank;
    if (blank.size() < static_cast<size_t>(stride)) untouched(blank, static_cast<size_t>(stride));
    const int x0 = std::clamp(inside.x, 0, plan.picture.w);
    const int x1 = std::clamp(inside.x + inside.w, x0, plan.picture.w);
    auto same = [](const uint32_t* p, const uint32_t* q, int from, int to) {
        return to <= from || std::memcmp(p + from, q + from, static_cast<size_t>(to - from) * 4) == 0;
    };
    for (int y = 0; y < plan.picture.h; ++y) {
        const uint32_t* g = at(got, stride, 0, y);
        const bool in = y >= inside.y && y < inside.y + inside.h;
        if (in ? same(g, blank.data(), 0, x0) && same(g, at(want, stride, 0, y), x0, x1) &&
                     same(g, blank.data(), x1, stride)
               : same(g, blank.data(), 0, stride))
            continue;
        for (int x = 0; x < stride; ++x)
            if (g[x] != (in && x >= x0 && x < x1 ? *at(want, stride, x, y) : blank[0])) fail(what, isa, plan, x, y);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pc::Page a, b;
    static pc::PageChanges changes;
    static std::vector<uint32_t> want, want_b, got;
    fuzz::EdgeInput in(data, size);

    const uint8_t how = in.byte();
    const auto filter = static_cast<pc::Filter>(how % 3);
    int out_w, out_h;
    if (how & 4) {
        // An output as wide as a picture width near where the vector kernels
        // change their way (groups of columns fit from 299, lanes from 640,
        // and on and off up to 852), and a little higher than 4:3.
        out_w = static_cast<int>(in.size(1, 1100, {8, 299, 320, 467, 640, 768, 800, 833, 841, 849, 852, 960}));
        out_h = out_w * 3 / 4 + static_cast<int>(in.in_range(0, 9));
    } else {
        out_w = static_cast<int>(in.size(0, 1100, {1, 8, 320, 467, 640, 700, 853, 934}));
        out_h = static_cast<int>(in.size(0, 825, {1, 6, 240, 350, 480, 525, 700}));
    }
    // Up to 1100 x 825: from 852 wide on, every column plan is one the
    // kernels have met (lanes fit), and larger pictures only cost time.
    const pc::ScalePlan plan = pc::make_scale_plan(filter, out_w, out_h);
    const pc::Rect pic = plan.picture;
    if (pic.w <= 0) return 0;
    const int stride = pic.w + static_cast<int>(in.in_range(0, 9));
    const size_t pitch = static_cast<size_t>(stride) * 4;

    uint32_t rgb[16];
    fuzz::palette(in, rgb);
    // Colour numbers with their high bits too: the scaler must ignore them.
    fuzz::paint(in, &a.px[0][0], pc::kPageWidth, pc::kPageWidth, pc::kPageHeight);
    b = a;
    const int cx = static_cast<int>(in.in_range(0, pc::kPageWidth - 1, {7, 8, 320, 632}));
    const int cy = static_cast<int>(in.in_range(0, pc::kPageHeight - 1, {1, 175}));
    fuzz::paint(in, &b.px[cy][cx], pc::kPageWidth, static_cast<int>(in.in_range(1, pc::kPageWidth - cx, {1, 8, 9})),
                static_cast<int>(in.in_range(1, pc::kPageHeight - cy, {1, 2})));
    const pc::Rect region{static_cast<int>(in.in_range(-9, pic.w + 9, {0, 8, pic.w - 8, pic.w})),
                          static_cast<int>(in.in_range(-9, pic.h + 9, {0, pic.h})),
                          static_cast<int>(in.in_range(-9, pic.w + 9, {1, 8, 9, pic.w})),
                          static_cast<int>(in.in_range(-9, pic.h + 9, {1, 2, pic.h}))};

    const size_t n = static_cast<size_t>(stride) * pic.h;
    untouched(want, n);
    untouched(want_b, n);
    pc::scale_picture_portable(plan, a, rgb, want.data(), pitch);
    pc::scale_picture_portable(plan, b, rgb, want_b.data(), pitch);
    changes.next(a, rgb);
    const pc::Rect changed = changes.next(b, rgb);
    const pc::Rect redraw = pc::picture_region(plan, changed);

    // The scaler's paths: its plain kernels and its AVX2 ones.
    const pc::Isa before = pc::isa();
    for (pc::Isa wanted : {pc::Isa::portable, pc::Isa::avx2}) {
        const pc::Isa isa = pc::use_isa(wanted);
        if (isa != wanted) break;
        if (isa != pc::Isa::portable) {  // which is want's own code
            untouched(got, n);
            pc::scale_picture(plan, a, rgb, got.data(), pitch);
            expect("the whole picture", isa, plan, stride, got, want, {0, 0, pic.w, pic.h});
        }
        untouched(got, n);
        pc::scale_region(plan, a, rgb, got.data(), pitch, region);
        expect("a region", isa, plan, stride, got, want, region);
        got = want;
        pc::scale_region(plan, b, rgb, got.data(), pitch, redraw);
        expect("a redrawn change", isa, plan, stride, got, want_b, {0, 0, pic.w, pic.h});
    }
    pc::use_isa(before);
    return 0;
}
