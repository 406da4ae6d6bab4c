// The page scaled into a 4:3 picture: per-axis tables of source index and
// blend weight, a row pass through the palette, rows repeated by copying.
// This is the readable definition; scaler_avx2.cpp holds the same row pass
// in vector registers for processors with AVX2.
#include "hosts/scaler/scaler.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "hosts/scaler/scaler_kernels.h"

namespace pc {

using scaling::Kernels;
using scaling::Palette;

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

Rect centred(int out_w, int out_h, int w, int h) {
    return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

Rect rect_4_3(int out_w, int out_h) {
    int w, h;
    if (out_w * 3 > out_h * 4) {
        h = out_h;
        w = out_h * 4 / 3;
    } else {
        w = out_w;
        h = out_w * 3 / 4;
    }
    return centred(out_w, out_h, std::max(w, 1), std::max(h, 1));
}

// A whole vertical factor k, the largest whose 4:3 width fits too; the
// picture is 350 k lines by the 4:3 width of them. Pixels of the page are not
// square, so no whole horizontal factor keeps 4:3: the width is left to the
// sharp filter. Only where that width holds every column of the page (k of
// 2 or more: 350 lines at 4:3 are 467 wide, and would drop columns of the
// text); false otherwise.
bool rect_integer(int out_w, int out_h, Rect* r) {
    auto width = [](int k) { return (kPageHeight * k * 4 + 1) / 3; };  // 4:3, rounded
    int k = out_h / kPageHeight;
    while (k >= 1 && width(k) > out_w) --k;
    if (k < 1 || width(k) < kPageWidth) return false;
    *r = centred(out_w, out_h, width(k), kPageHeight * k);
    return true;
}

// One axis: n source pixels into m picture pixels. Below the page's size, or
// for nearest and integer, the pixel under each centre. Sharp above it: each
// output pixel takes what its footprint covers, so a source pixel covers m / n
// output pixels and only a pixel on an edge between two mixes them; at whole
// factors none does. (The same picture as whole-factor nearest followed by a
// blend one output pixel wide, without the intermediate picture.)
void axis(Filter filter, int n, int m, std::vector<int32_t>* index, std::vector<uint32_t>* weight) {
    const int padded = (m + 7) / 8 * 8;  // the vector loops read whole groups of 8
    index->assign(padded, 0);
    weight->assign(padded, 0);
    const bool blend = filter == Filter::Sharp && m > n;
    for (int x = 0; x < m; ++x) {
        int i;
        uint32_t w = 0;
        if (blend) {
            const long lo = long(x) * n, hi = lo + n;  // the footprint, in units of 1 / m source pixel
            i = static_cast<int>(lo / m);
            const long edge = long(i + 1) * m;
            if (hi > edge) w = static_cast<uint32_t>(std::min(255L, ((hi - edge) * 256 + n / 2) / n));
        } else {
            i = static_cast<int>((long(2 * x + 1) * n) / (2L * m));
        }
        (*index)[x] = i;
        (*weight)[x] = w;
    }
    for (int x = m; x < padded; ++x) (*index)[x] = (*index)[m - 1];
}

}  // namespace

namespace scaling {

void row_portable(const ScalePlan& plan, const uint8_t* src, const Palette& lut, uint32_t* out, int from, int to) {
    const int32_t* index = plan.x_index.data();
    const uint32_t* weight = plan.x_weight.data();
    for (int x = from; x < to; ++x) {
        const uint32_t w = weight[x];
        const uint32_t c0 = lut.px[src[index[x]] & 15];
        out[x] = w == 0 ? c0 : mix(c0, lut.px[src[index[x] + 1] & 15], w);
    }
}

void mix_rows_portable(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n) {
    for (int x = 0; x < n; ++x) out[x] = mix(a[x], b[x], w);
}

}  // namespace scaling

namespace {

Rect cut(Rect r, Rect to) {
    const int x0 = std::max(r.x, to.x), y0 = std::max(r.y, to.y);
    const int x1 = std::min(r.x + r.w, to.x + to.w), y1 = std::min(r.y + r.h, to.y + to.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void scale_with(const Kernels& k, const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst,
                size_t pitch, Rect region) {
    const Rect r = cut(region, {0, 0, plan.picture.w, plan.picture.h});
    if (r.w <= 0) return;
    Palette lut;
    for (int i = 0; i < 16; ++i) {
        lut.px[i] = kOpaque | (rgb[i] & 0xFFFFFFu);
        for (int c = 0; c < 3; ++c) lut.plane[c][i] = static_cast<uint8_t>(rgb[i] >> (8 * c));
    }
    const size_t padded = plan.x_index.size();
    // The last two source rows through the columns: rows go down the page,
    // so each is made once, and a row repeated is copied from them.
    std::vector<uint32_t> scratch(2 * padded);
    int cached[2] = {-1, -1};
    // Each points at the region's first column.
    auto source_row = [&](int y) -> const uint32_t* {
        for (int s = 0; s < 2; ++s)
            if (cached[s] == y) return &scratch[s * padded + r.x];
        const int s = cached[0] < cached[1] ? 0 : 1;  // the older one
        k.row(plan, page.px[y], lut, &scratch[s * padded], r.x, r.x + r.w);
        cached[s] = y;
        return &scratch[s * padded + r.x];
    };
    auto* out = reinterpret_cast<uint8_t*>(dst) + size_t(r.y) * pitch + size_t(r.x) * 4;
    for (int y = r.y; y < r.y + r.h; ++y, out += pitch) {
        const int i = plan.y_index[y];
        const uint32_t w = plan.y_weight[y];
        auto* row = reinterpret_cast<uint32_t*>(out);
        if (w == 0)
            std::memcpy(row, source_row(i), size_t(r.w) * 4);
        else {
            const uint32_t* a = source_row(i);
            const uint32_t* b = source_row(i + 1);  // evicts the row above a, not a
            k.mix_rows(a, b, w, row, r.w);
        }
    }
}

Rect whole_picture(const ScalePlan& plan) {
    return {0, 0, plan.picture.w, plan.picture.h};
}

// The first and one past the last of the m picture pixels of an axis that
// take any of source pixels lo .. hi: those whose pixel i is hi or before and
// whose pixel mixed in (i + 1, or i at weight 0) is lo or after. Both only
// grow along the axis, so the pixels are one run.
std::pair<int, int> axis_run(const std::vector<int32_t>& index, const std::vector<uint32_t>& weight, int m, int lo,
                             int hi) {
    // The first of 0 .. m - 1 where before() stops holding (m if it never does).
    auto first_not = [m](auto before) {
        int a = 0, b = m;
        while (a < b) {
            const int mid = a + (b - a) / 2;
            if (before(mid))
                a = mid + 1;
            else
                b = mid;
        }
        return a;
    };
    return {first_not([&](int x) { return index[x] + (weight[x] != 0) < lo; }),
            first_not([&](int x) { return index[x] <= hi; })};
}

Kernels portable_kernels() {
    return {scaling::row_portable, scaling::mix_rows_portable};
}

Kernels fast_kernels() {
    Kernels k;
    if (scaling::avx2_kernels(&k)) return k;
    return portable_kernels();
}

void fill(uint32_t* dst, size_t pitch, Rect r, uint32_t v) {
    auto* out = reinterpret_cast<uint8_t*>(dst) + size_t(r.y) * pitch + size_t(r.x) * 4;
    for (int y = 0; y < r.h; ++y, out += pitch) std::fill_n(reinterpret_cast<uint32_t*>(out), r.w, v);
}

uint32_t* at(uint32_t* dst, size_t pitch, int x, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + size_t(y) * pitch) + x;
}

}  // namespace

Rect picture_rect(Filter filter, int out_w, int out_h) {
    if (out_w <= 0 || out_h <= 0) return {};
    Rect r;
    if (filter == Filter::Integer && rect_integer(out_w, out_h, &r)) return r;
    return rect_4_3(out_w, out_h);
}

ScalePlan make_scale_plan(Filter filter, int out_w, int out_h) {
    ScalePlan plan;
    plan.filter = filter;
    plan.out_w = std::max(out_w, 0);
    plan.out_h = std::max(out_h, 0);
    plan.picture = picture_rect(filter, out_w, out_h);
    // Integer's whole vertical factor is sharp's picture at that height (no
    // blend at a whole factor), and its width is sharp's by design.
    const Filter axes = filter == Filter::Integer ? Filter::Sharp : filter;
    if (plan.picture.w > 0) {
        axis(axes, kPageWidth, plan.picture.w, &plan.x_index, &plan.x_weight);
        axis(axes, kPageHeight, plan.picture.h, &plan.y_index, &plan.y_weight);
        scaling::plan_vector_columns(&plan);
    }
    return plan;
}

void scale_picture(const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst, size_t pitch) {
    scale_with(fast_kernels(), plan, page, rgb, dst, pitch, whole_picture(plan));
}

void scale_picture_portable(const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst,
                            size_t pitch) {
    scale_with(portable_kernels(), plan, page, rgb, dst, pitch, whole_picture(plan));
}

void scale_region(const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst, size_t pitch,
                  Rect region) {
    scale_with(fast_kernels(), plan, page, rgb, dst, pitch, region);
}

void scale_region_portable(const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst,
                           size_t pitch, Rect region) {
    scale_with(portable_kernels(), plan, page, rgb, dst, pitch, region);
}

Rect picture_region(const ScalePlan& plan, Rect changed) {
    const Rect c = cut(changed, {0, 0, kPageWidth, kPageHeight});
    if (c.w <= 0 || plan.picture.w <= 0) return {};
    const auto [x0, x1] = axis_run(plan.x_index, plan.x_weight, plan.picture.w, c.x, c.x + c.w - 1);
    const auto [y0, y1] = axis_run(plan.y_index, plan.y_weight, plan.picture.h, c.y, c.y + c.h - 1);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect rect_union(Rect a, Rect b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect widen_damage(Rect r, int reach, int w, int h) {
    if (r.w <= 0 || r.h <= 0) return {};
    const int x0 = std::max(0, r.x - reach), y0 = std::max(0, r.y - reach);
    const int x1 = std::min(w, r.x + r.w + reach), y1 = std::min(h, r.y + r.h + reach);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void clear_bars(const ScalePlan& plan, uint32_t* dst, size_t pitch) {
    const Rect p = plan.picture;
    if (p.w <= 0) {
        fill(dst, pitch, {0, 0, plan.out_w, plan.out_h}, kOpaque);
        return;
    }
    fill(dst, pitch, {0, 0, plan.out_w, p.y}, kOpaque);
    fill(dst, pitch, {0, p.y + p.h, plan.out_w, plan.out_h - p.y - p.h}, kOpaque);
    fill(dst, pitch, {0, p.y, p.x, p.h}, kOpaque);
    fill(dst, pitch, {p.x + p.w, p.y, plan.out_w - p.x - p.w, p.h}, kOpaque);
}

void scale_page(const Page& page, const uint32_t rgb[16], Filter filter, int w, int h, uint32_t* dst,
                size_t pitch) {
    const ScalePlan plan = make_scale_plan(filter, w, h);
    clear_bars(plan, dst, pitch);
    scale_picture(plan, page, rgb, at(dst, pitch, plan.picture.x, plan.picture.y), pitch);
}

void scale_page_portable(const Page& page, const uint32_t rgb[16], Filter filter, int w, int h, uint32_t* dst,
                         size_t pitch) {
    const ScalePlan plan = make_scale_plan(filter, w, h);
    clear_bars(plan, dst, pitch);
    scale_picture_portable(plan, page, rgb, at(dst, pitch, plan.picture.x, plan.picture.y), pitch);
}

}  // namespace pc
