// The table scaler's row pass in AVX2 registers: the palette by byte
// lookups, the columns picked in lanes of 4 or from windows of 16 pixels,
// the mixes with mulhrs and averages. The same bytes as the plain kernels of
// scaler.cpp, held to them by the scaler's tests.
#include <algorithm>
#include <cstring>

#include "hosts/scaler/scaler_kernels.h"
#include "pc/isa.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define RING_HAVE_X86 1
#endif

namespace pc::scaling {

namespace {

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

}  // namespace

void plan_vector_columns(ScalePlan* plan) {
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
    plan->x_half = !some([](uint32_t w) { return w != 0 && w != 128; });
}

namespace {

#ifdef RING_HAVE_X86
// mix() exactly: (c0 256 + d w + 128) >> 8 with d = c1 - c0 is c0 plus d w / 256
// rounded half up, which is what mulhrs gives for d times w 128. w holds
// each column's weight, 0..255 in each 32-bit pixel's place.
__attribute__((target("avx2"))) inline __m256i mix8(__m256i c0, __m256i c1, __m256i w) {
    const __m256i low = _mm256_set1_epi32(0xFF00FF);
    // The weight in both 16-bit halves, for red-blue and alpha-green alike.
    const __m256i w128 = _mm256_slli_epi16(_mm256_or_si256(w, _mm256_slli_epi32(w, 16)), 7);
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
__attribute__((target("avx2"))) void lanes_avx2(const ScalePlan& plan, const uint32_t* px, uint32_t* out, int k0,
                                                int k1) {
    const int32_t* base = plan.lane_base.data() + 2 * k0;
    const uint8_t* shuffle = plan.lane_shuffle.data() + 64 * k0;
    const uint32_t* weight = plan.x_weight.data() + 8 * k0;
    out += 8 * k0;
    for (int k = k0; k < k1; ++k, base += 2, shuffle += 64, weight += 8, out += 8) {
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
__attribute__((target("avx2"))) void columns_avx2(const ScalePlan& plan, const uint32_t* px, uint32_t* out, int k0,
                                                  int k1) {
    const int32_t* base = plan.group_base.data();
    const int32_t* offset = plan.group_offset.data() + 16 * k0;
    const uint32_t* weight = plan.x_weight.data() + 8 * k0;
    out += 8 * k0;
    for (int k = k0; k < k1; ++k, offset += 16, weight += 8, out += 8) {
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
// lanes where they fit, else from 16-pixel windows. Writes the whole groups
// that hold columns from .. to - 1: out has the padded width.
__attribute__((target("avx2"))) void row_avx2(const ScalePlan& plan, const uint8_t* src, const Palette& lut,
                                              uint32_t* out, int from, int to) {
    if (!plan.groups_fit) {
        row_portable(plan, src, lut, out, from, to);
        return;
    }
    const int k0 = from / 8, k1 = (to + 7) / 8;
    // As wide as the page, the columns are the source's own: the row through
    // the palette is the result.
    alignas(32) uint32_t window[kPageWidth + 16];
    uint32_t* px = plan.picture.w == kPageWidth ? out : window;
    std::fill_n(window + kPageWidth, 16, 0u);  // a window may reach 15 past the last pixel
    expand_avx2(src, lut, px);
    if (px == out) return;
    const Mix m = !plan.x_blend ? Mix::None : plan.x_half ? Mix::Half : Mix::Any;
    if (plan.lanes_fit) {
        if (m == Mix::None) lanes_avx2<Mix::None>(plan, px, out, k0, k1);
        if (m == Mix::Half) lanes_avx2<Mix::Half>(plan, px, out, k0, k1);
        if (m == Mix::Any) lanes_avx2<Mix::Any>(plan, px, out, k0, k1);
    } else {
        if (m == Mix::None) columns_avx2<Mix::None>(plan, px, out, k0, k1);
        if (m == Mix::Half) columns_avx2<Mix::Half>(plan, px, out, k0, k1);
        if (m == Mix::Any) columns_avx2<Mix::Any>(plan, px, out, k0, k1);
    }
}

__attribute__((target("avx2"))) void mix_rows_avx2(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out,
                                                   int n) {
    const __m256i vw = _mm256_set1_epi32(static_cast<int>(w));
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

}  // namespace

bool avx2_kernels(Kernels* k) {
#ifdef RING_HAVE_X86
    if (isa_allows(Isa::avx2)) {
        *k = {row_avx2, mix_rows_avx2};
        return true;
    }
#endif
    (void)k;
    return false;
}

}  // namespace pc::scaling
