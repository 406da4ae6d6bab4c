// The page scaled into a 4:3 picture: per-axis tables of source index and
// blend weight, a row pass through the palette (table lookups in vector
// registers where the processor has AVX2, plain loops elsewhere), rows
// repeated by copying.
#include "hosts/scaler/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define RING_HAVE_X86 1
#endif

namespace pc {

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

// Whole factors kx, ky of the page; the picture is 640 kx x 350 ky.
Rect rect_integer(int out_w, int out_h) {
    const int max_x = out_w / kPageWidth, max_y = out_h / kPageHeight;
    auto error = [](int kx, int ky) {  // how far the shape is from 4:3, in log terms
        return std::fabs(std::log(double(kPageWidth) * kx / (double(kPageHeight) * ky) / (4.0 / 3.0)));
    };
    double best = 1e9;
    for (int kx = 1; kx <= max_x; ++kx)
        for (int ky = 1; ky <= max_y; ++ky) best = std::min(best, error(kx, ky));
    int bx = 1, by = 1;
    long area = 0;
    for (int kx = 1; kx <= max_x; ++kx)
        for (int ky = 1; ky <= max_y; ++ky)
            if (error(kx, ky) <= best + 0.1 && long(kx) * ky > area) {
                area = long(kx) * ky;
                bx = kx;
                by = ky;
            }
    return centred(out_w, out_h, kPageWidth * bx, kPageHeight * by);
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
        (*weight)[x] = w * 0x10001u;
    }
    for (int x = m; x < padded; ++x) (*index)[x] = (*index)[m - 1];
}

// Columns x0 .. x0 + size - 1 against the first one's source index: each
// one's offset to its pixel i and to the pixel it mixes with (i again at
// weight 0). Gives the first one's index.
template <class F>
int32_t offsets(const ScalePlan& plan, size_t x0, int size, F&& f) {
    const int32_t base = plan.x_index[x0];
    for (int j = 0; j < size; ++j) {
        const int32_t off = plan.x_index[x0 + j] - base;
        f(j, off, plan.x_weight[x0 + j] != 0 ? off + 1 : off);
    }
    return base;
}

void groups(ScalePlan* plan) {
    const size_t n = plan->x_index.size() / 8;
    plan->group_base.assign(n, 0);
    plan->group_offset.assign(n * 16, 0);
    plan->groups_fit = true;
    for (size_t k = 0; k < n; ++k)
        plan->group_base[k] = offsets(*plan, k * 8, 8, [&](int j, int32_t off, int32_t next) {
            if (next > 15) plan->groups_fit = false;
            plan->group_offset[k * 16 + j] = std::min(off, 15);
            plan->group_offset[k * 16 + 8 + j] = std::min(next, 15);
        });
    // Each 4 columns from 4 pixels, for byte shuffles within 128-bit lanes.
    plan->lane_base.assign(n * 2, 0);
    plan->lane_shuffle.assign(n * 64, 0);
    plan->lanes_fit = plan->groups_fit;
    for (size_t l = 0; l < n * 2; ++l)
        plan->lane_base[l] = offsets(*plan, l * 4, 4, [&](int j, int32_t off, int32_t next) {
            if (next > 3) plan->lanes_fit = false;
            for (int b = 0; b < 4; ++b) {
                // lane l % 2 of group l / 2: i in bytes 0-31, i + 1 in 32-63
                const size_t at = (l / 2) * 64 + (l % 2) * 16 + size_t(j) * 4 + b;
                plan->lane_shuffle[at] = static_cast<uint8_t>(std::min(off, 3) * 4 + b);
                plan->lane_shuffle[at + 32] = static_cast<uint8_t>(std::min(next, 3) * 4 + b);
            }
        });
    auto some = [&](auto pred) { return std::any_of(plan->x_weight.begin(), plan->x_weight.end(), pred); };
    plan->x_blend = some([](uint32_t w) { return w != 0; });
    plan->x_half = !some([](uint32_t w) { return w != 0 && w != 128 * 0x10001u; });
}

// Per channel (c0 (256 - w) + c1 w + 128) / 256, alpha included.
inline uint32_t mix(uint32_t c0, uint32_t c1, uint32_t w) {
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((c0 & 0xFF00FFu) * iw + (c1 & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const uint32_t ag = (((c0 >> 8) & 0xFF00FFu) * iw + ((c1 >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}

// The palette as opaque pixels, and as planes of blue, green and red bytes
// for byte lookups.
struct Palette {
    uint32_t px[16];
    alignas(16) uint8_t plane[3][16];
};

// The kernels the two paths share in shape: a source row of colour numbers
// through the plan's columns, and two such rows mixed.
struct Kernels {
    void (*row)(const ScalePlan&, const uint8_t* src, const Palette& lut, uint32_t* out);
    void (*mix_rows)(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n);
};

void row_portable(const ScalePlan& plan, const uint8_t* src, const Palette& lut, uint32_t* out) {
    const int n = plan.picture.w;
    const int32_t* index = plan.x_index.data();
    const uint32_t* weight = plan.x_weight.data();
    for (int x = 0; x < n; ++x) {
        const uint32_t w = weight[x] & 0xFFFF;
        const uint32_t c0 = lut.px[src[index[x]] & 15];
        out[x] = w == 0 ? c0 : mix(c0, lut.px[src[index[x] + 1] & 15], w);
    }
}

void mix_rows_portable(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n) {
    for (int x = 0; x < n; ++x) out[x] = mix(a[x], b[x], w);
}

#ifdef RING_HAVE_X86
// mix() exactly: (c0 256 + d w + 128) >> 8 with d = c1 - c0 is c0 plus d w / 256
// rounded half up, which is what mulhrs gives for d times w 128. w holds
// each column's weight in both 16-bit halves.
__attribute__((target("avx2"))) inline __m256i mix8(__m256i c0, __m256i c1, __m256i w) {
    const __m256i low = _mm256_set1_epi32(0xFF00FF);
    const __m256i w128 = _mm256_slli_epi16(w, 7);
    const __m256i rb0 = _mm256_and_si256(c0, low), ag0 = _mm256_srli_epi16(c0, 8);
    const __m256i rb1 = _mm256_and_si256(c1, low), ag1 = _mm256_srli_epi16(c1, 8);
    // Each channel's change keeps it in 0..255, so the changes add to c0
    // without carries.
    const __m256i rb = _mm256_mulhrs_epi16(_mm256_sub_epi16(rb1, rb0), w128);
    const __m256i ag = _mm256_mulhrs_epi16(_mm256_sub_epi16(ag1, ag0), w128);
    return _mm256_add_epi16(_mm256_add_epi16(c0, rb), _mm256_slli_epi16(ag, 8));
}

// 8 pixels of a 16-pixel window w0, w1 at offsets 0..15.
__attribute__((target("avx2"))) inline __m256i pick16(__m256i w0, __m256i w1, __m256i off) {
    const __m256 lo = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(w0, off));
    const __m256 hi = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(w1, off));
    return _mm256_castps_si256(_mm256_blendv_ps(lo, hi, _mm256_castsi256_ps(_mm256_slli_epi32(off, 28))));
}

// The page's row through the palette, 32 pixels a step: byte lookups of
// blue, green and red, interleaved into pixels with opaque alpha.
__attribute__((target("avx2"))) void expand_avx2(const uint8_t* src, const Palette& lut, uint32_t* px) {
    const auto& plane = lut.plane;
    const __m256i tb = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(plane[0])));
    const __m256i tg = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(plane[1])));
    const __m256i tr = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(plane[2])));
    const __m256i ta = _mm256_set1_epi8(static_cast<char>(0xFF)), low = _mm256_set1_epi8(15);
    static_assert(kPageWidth % 32 == 0);
    for (int x = 0; x < kPageWidth; x += 32) {
        const __m256i i = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), low);
        const __m256i b = _mm256_shuffle_epi8(tb, i), g = _mm256_shuffle_epi8(tg, i), r = _mm256_shuffle_epi8(tr, i);
        const __m256i bg_lo = _mm256_unpacklo_epi8(b, g), bg_hi = _mm256_unpackhi_epi8(b, g);
        const __m256i ra_lo = _mm256_unpacklo_epi8(r, ta), ra_hi = _mm256_unpackhi_epi8(r, ta);
        // Each 128-bit lane holds 4 runs of 4 pixels: 0-3, 4-7, 8-11, 12-15
        // in the low lane, 16-31 likewise in the high one.
        const __m256i p0 = _mm256_unpacklo_epi16(bg_lo, ra_lo), p1 = _mm256_unpackhi_epi16(bg_lo, ra_lo);
        const __m256i p2 = _mm256_unpacklo_epi16(bg_hi, ra_hi), p3 = _mm256_unpackhi_epi16(bg_hi, ra_hi);
        auto* o = reinterpret_cast<__m256i*>(px + x);
        _mm256_storeu_si256(o, _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(p2, p3, 0x20));
        _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(p0, p1, 0x31));
        _mm256_storeu_si256(o + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
    }
}

enum class Mix { None, Half, Any };

// 8 columns a step: each picks its pixels i and i + 1 from a window of the
// expanded row (8 pixels wide, or 16) and mixes them. Where every weight is
// 0 or 128 the mix is an average, and a column of weight 0 picked i twice.
template <Mix M>
__attribute__((target("avx2"))) void lanes_avx2(const ScalePlan& plan, const uint32_t* px, uint32_t* out) {
    const int groups = static_cast<int>(plan.group_base.size());
    const int32_t* base = plan.lane_base.data();
    const uint8_t* shuffle = plan.lane_shuffle.data();
    const uint32_t* weight = plan.x_weight.data();
    for (int k = 0; k < groups; ++k, base += 2, shuffle += 64, weight += 8, out += 8) {
        const __m256i win = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px + base[0]))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + base[1])), 1);
        __m256i c0 = _mm256_shuffle_epi8(win, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffle)));
        if constexpr (M != Mix::None) {
            const __m256i c1 =
                _mm256_shuffle_epi8(win, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffle + 32)));
            if constexpr (M == Mix::Half) c0 = _mm256_avg_epu8(c0, c1);
            if constexpr (M == Mix::Any)
                c0 = mix8(c0, c1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), c0);
    }
}

// 8 columns a step from a 16-pixel window (two 8-pixel lookups), for
// columns too far apart for lanes.
template <Mix M>
__attribute__((target("avx2"))) void columns_avx2(const ScalePlan& plan, const uint32_t* px, uint32_t* out) {
    const int groups = static_cast<int>(plan.group_base.size());
    const int32_t* base = plan.group_base.data();
    const int32_t* offset = plan.group_offset.data();
    const uint32_t* weight = plan.x_weight.data();
    for (int k = 0; k < groups; ++k, offset += 16, weight += 8, out += 8) {
        const uint32_t* from = px + base[k];
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8));
        __m256i c0 = pick16(w0, w1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offset)));
        if constexpr (M != Mix::None) {
            const __m256i c1 = pick16(w0, w1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offset + 8)));
            if constexpr (M == Mix::Half) c0 = _mm256_avg_epu8(c0, c1);
            if constexpr (M == Mix::Any)
                c0 = mix8(c0, c1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), c0);
    }
}

// The source row through the palette once, then through the columns: in
// lanes where they fit, else from 16-pixel windows. Writes whole groups:
// out has the padded width.
__attribute__((target("avx2"))) void row_avx2(const ScalePlan& plan, const uint8_t* src, const Palette& lut,
                                              uint32_t* out) {
    if (!plan.groups_fit) {
        row_portable(plan, src, lut, out);
        return;
    }
    // As wide as the page, the columns are the source's own: the row through
    // the palette is the result.
    alignas(32) uint32_t window[kPageWidth + 16];
    uint32_t* px = plan.picture.w == kPageWidth ? out : window;
    std::fill_n(window + kPageWidth, 16, 0u);  // a window may reach 15 past the last pixel
    expand_avx2(src, lut, px);
    if (px == out) return;
    const Mix m = !plan.x_blend ? Mix::None : plan.x_half ? Mix::Half : Mix::Any;
    if (plan.lanes_fit) {
        if (m == Mix::None) lanes_avx2<Mix::None>(plan, px, out);
        if (m == Mix::Half) lanes_avx2<Mix::Half>(plan, px, out);
        if (m == Mix::Any) lanes_avx2<Mix::Any>(plan, px, out);
    } else {
        if (m == Mix::None) columns_avx2<Mix::None>(plan, px, out);
        if (m == Mix::Half) columns_avx2<Mix::Half>(plan, px, out);
        if (m == Mix::Any) columns_avx2<Mix::Any>(plan, px, out);
    }
}

__attribute__((target("avx2"))) void mix_rows_avx2(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out,
                                                   int n) {
    const __m256i vw = _mm256_set1_epi32(static_cast<int>(w * 0x10001u));
    int x = 0;
    if (w == 128)  // a half mix is an average, rounded up alike
        for (; x + 8 <= n; x += 8) {
            const __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
            const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_avg_epu8(c0, c1));
        }
    for (; x + 8 <= n; x += 8) {
        const __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), mix8(c0, c1, vw));
    }
    for (; x < n; ++x) out[x] = mix(a[x], b[x], w);
}
#endif

void scale_with(const Kernels& k, const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst,
                size_t pitch) {
    const int pw = plan.picture.w, ph = plan.picture.h;
    if (pw <= 0 || ph <= 0) return;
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
    auto source_row = [&](int y) -> const uint32_t* {
        for (int s = 0; s < 2; ++s)
            if (cached[s] == y) return &scratch[s * padded];
        const int s = cached[0] < cached[1] ? 0 : 1;  // the older one
        k.row(plan, page.px[y], lut, &scratch[s * padded]);
        cached[s] = y;
        return &scratch[s * padded];
    };
    auto* out = reinterpret_cast<uint8_t*>(dst);
    for (int y = 0; y < ph; ++y, out += pitch) {
        const int i = plan.y_index[y];
        const uint32_t w = plan.y_weight[y] & 0xFFFF;
        auto* row = reinterpret_cast<uint32_t*>(out);
        if (w == 0)
            std::memcpy(row, source_row(i), size_t(pw) * 4);
        else {
            const uint32_t* a = source_row(i);
            const uint32_t* b = source_row(i + 1);  // evicts the row above a, not a
            k.mix_rows(a, b, w, row, pw);
        }
    }
}

Kernels portable_kernels() {
    return {row_portable, mix_rows_portable};
}

Kernels fast_kernels() {
#ifdef RING_HAVE_X86
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return {row_avx2, mix_rows_avx2};
#endif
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
    if (filter == Filter::Integer && out_w >= kPageWidth && out_h >= kPageHeight) return rect_integer(out_w, out_h);
    return rect_4_3(out_w, out_h);
}

ScalePlan make_scale_plan(Filter filter, int out_w, int out_h) {
    ScalePlan plan;
    plan.filter = filter;
    plan.out_w = std::max(out_w, 0);
    plan.out_h = std::max(out_h, 0);
    plan.picture = picture_rect(filter, out_w, out_h);
    if (plan.picture.w > 0) {
        axis(filter, kPageWidth, plan.picture.w, &plan.x_index, &plan.x_weight);
        axis(filter, kPageHeight, plan.picture.h, &plan.y_index, &plan.y_weight);
        groups(&plan);
    }
    return plan;
}

void scale_picture(const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst, size_t pitch) {
    scale_with(fast_kernels(), plan, page, rgb, dst, pitch);
}

void scale_picture_portable(const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst,
                            size_t pitch) {
    scale_with(portable_kernels(), plan, page, rgb, dst, pitch);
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
