// The page scaled into a 4:3 picture: per-axis tables of source index and
// blend weight, a row pass through the palette (gathers where the processor
// has AVX2, plain loops elsewhere), rows repeated by copying.
#include "scaler.h"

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

void groups(ScalePlan* plan) {
    const size_t n = plan->x_index.size() / 8;
    plan->group_base.assign(n, 0);
    plan->group_shuffle.assign(n * 16, 0);
    plan->groups_fit = true;
    for (size_t k = 0; k < n; ++k) {
        const int32_t base = plan->x_index[k * 8];
        plan->group_base[k] = base;
        for (int j = 0; j < 8; ++j) {
            const int32_t off = plan->x_index[k * 8 + j] - base;
            if (off + 1 > 15) plan->groups_fit = false;
            plan->group_shuffle[k * 16 + j] = static_cast<uint8_t>(std::min(off, 15));
            plan->group_shuffle[k * 16 + 8 + j] = static_cast<uint8_t>(std::min(off + 1, 15));
        }
    }
}

// Per channel (c0 (256 - w) + c1 w + 128) / 256, alpha included.
inline uint32_t mix(uint32_t c0, uint32_t c1, uint32_t w) {
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((c0 & 0xFF00FFu) * iw + (c1 & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const uint32_t ag = (((c0 >> 8) & 0xFF00FFu) * iw + ((c1 >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}

// The kernels the two paths share in shape: a source row of colour numbers
// (16 spare bytes at its end) through the plan's columns, and two such rows
// mixed.
struct Kernels {
    void (*row)(const ScalePlan&, const uint8_t* src, const uint32_t lut[16], uint32_t* out);
    void (*mix_rows)(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n);
};

void row_portable(const ScalePlan& plan, const uint8_t* src, const uint32_t lut[16], uint32_t* out) {
    const int n = plan.picture.w;
    const int32_t* index = plan.x_index.data();
    const uint32_t* weight = plan.x_weight.data();
    for (int x = 0; x < n; ++x) {
        const uint32_t w = weight[x] & 0xFFFF;
        const uint32_t c0 = lut[src[index[x]] & 15];
        out[x] = w == 0 ? c0 : mix(c0, lut[src[index[x] + 1] & 15], w);
    }
}

void mix_rows_portable(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n) {
    for (int x = 0; x < n; ++x) out[x] = mix(a[x], b[x], w);
}

#ifdef RING_HAVE_X86
__attribute__((target("avx2"))) inline __m256i mix8(__m256i c0, __m256i c1, __m256i w) {
    const __m256i low = _mm256_set1_epi32(0xFF00FF);
    const __m256i half = _mm256_set1_epi32(0x800080);
    const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi32(0x1000100), w);
    const __m256i rb = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(c0, low), iw),
                         _mm256_mullo_epi16(_mm256_and_si256(c1, low), w)),
        half);
    const __m256i ag = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(c0, 8), low), iw),
                         _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(c1, 8), low), w)),
        half);
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(rb, 8), low), _mm256_andnot_si256(low, ag));
}

// 8 columns a step: one shuffle picks the colour numbers of pixels i and
// i + 1 from 16 source bytes, three more look up blue, green and red, then
// the two sets of 8 pixels are mixed. Writes whole groups: out has the padded
// width.
__attribute__((target("avx2"))) void row_avx2(const ScalePlan& plan, const uint8_t* src, const uint32_t lut[16],
                                              uint32_t* out) {
    if (!plan.groups_fit) {
        row_portable(plan, src, lut, out);
        return;
    }
    alignas(16) uint8_t b[16], g[16], r[16];
    for (int i = 0; i < 16; ++i) {
        b[i] = static_cast<uint8_t>(lut[i]);
        g[i] = static_cast<uint8_t>(lut[i] >> 8);
        r[i] = static_cast<uint8_t>(lut[i] >> 16);
    }
    const __m128i tb = _mm_load_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i tg = _mm_load_si128(reinterpret_cast<const __m128i*>(g));
    const __m128i tr = _mm_load_si128(reinterpret_cast<const __m128i*>(r));
    const __m128i ta = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i low = _mm_set1_epi8(15);
    const bool sharp = plan.filter == Filter::Sharp;
    const int groups = static_cast<int>(plan.group_base.size());
    const uint32_t* weight = plan.x_weight.data();
    for (int k = 0; k < groups; ++k, out += 8) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + plan.group_base[k]));
        const __m128i ctrl = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&plan.group_shuffle[size_t(k) * 16]));
        const __m128i idx = _mm_and_si128(_mm_shuffle_epi8(bytes, ctrl), low);
        const __m128i vb = _mm_shuffle_epi8(tb, idx), vg = _mm_shuffle_epi8(tg, idx), vr = _mm_shuffle_epi8(tr, idx);
        const __m128i bg_lo = _mm_unpacklo_epi8(vb, vg), ra_lo = _mm_unpacklo_epi8(vr, ta);
        const __m256i c0 = _mm256_set_m128i(_mm_unpackhi_epi16(bg_lo, ra_lo), _mm_unpacklo_epi16(bg_lo, ra_lo));
        if (!sharp) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), c0);
            continue;
        }
        const __m128i bg_hi = _mm_unpackhi_epi8(vb, vg), ra_hi = _mm_unpackhi_epi8(vr, ta);
        const __m256i c1 = _mm256_set_m128i(_mm_unpackhi_epi16(bg_hi, ra_hi), _mm_unpacklo_epi16(bg_hi, ra_hi));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + size_t(k) * 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), mix8(c0, c1, w));
    }
}

__attribute__((target("avx2"))) void mix_rows_avx2(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out,
                                                   int n) {
    const __m256i vw = _mm256_set1_epi32(static_cast<int>(w * 0x10001u));
    int x = 0;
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
    uint32_t lut[16];
    for (int i = 0; i < 16; ++i) lut[i] = kOpaque | (rgb[i] & 0xFFFFFFu);
    const size_t padded = plan.x_index.size();
    // The source row with spare bytes, and the last two source rows through
    // the columns: rows go down the page, so each is made once.
    uint8_t src[kPageWidth + 16] = {};
    std::vector<uint32_t> scratch(2 * padded);
    int cached[2] = {-1, -1};
    auto source_row = [&](int y) -> const uint32_t* {
        for (int s = 0; s < 2; ++s)
            if (cached[s] == y) return &scratch[s * padded];
        const int s = cached[0] < cached[1] ? 0 : 1;  // the older one
        std::memcpy(src, page.px[y], kPageWidth);
        k.row(plan, src, lut, &scratch[s * padded]);
        cached[s] = y;
        return &scratch[s * padded];
    };
    auto* out = reinterpret_cast<uint8_t*>(dst);
    const uint8_t* previous = nullptr;
    int previous_y = -1;
    for (int y = 0; y < ph; ++y, out += pitch) {
        const int i = plan.y_index[y];
        const uint32_t w = plan.y_weight[y] & 0xFFFF;
        auto* row = reinterpret_cast<uint32_t*>(out);
        if (w == 0) {
            if (i == previous_y) {
                std::memcpy(row, previous, size_t(pw) * 4);  // a repeated row: copy the last one
            } else {
                std::memcpy(row, source_row(i), size_t(pw) * 4);
                previous = out;
                previous_y = i;
            }
        } else {
            const uint32_t* a = source_row(i);
            const uint32_t* b = source_row(i + 1);
            k.mix_rows(a, b, w, row, pw);
            previous_y = -1;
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
