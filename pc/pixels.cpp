// Colour numbers to 32-bit pixels: 16 pixels a step with byte shuffles where
// the processor has them (SSSE3), a table lookup elsewhere.
#include "pc/pixels.h"

#include "pc/isa.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Turns each page byte's low four bits into an opaque 32-bit pixel through the 16 colours.
// page_to_pixels picks the shuffle version when the processor check allows it and the table
// version otherwise; both write the same pixels.
#define RING_HAVE_X86 1
#endif

namespace pc {

void page_to_pixels_portable(const Page& page, const uint32_t rgb[16], uint32_t* dst, size_t pitch) {
    uint32_t lut[16];
    // The top byte of rgb is dropped and alpha forced on: 0x00123456 becomes 0xFF123456.
    for (int i = 0; i < 16; ++i) lut[i] = 0xFF000000u | (rgb[i] & 0xFFFFFFu);
    for (int y = 0; y < kPageHeight; ++y) {
        const uint8_t* src = page.px[y];
        // The pitch counts bytes, so the row address is worked out on a byte pointer.
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + y * pitch);
        for (int x = 0; x < kPageWidth; ++x) row[x] = lut[src[x] & 15];
    }
}

#ifdef RING_HAVE_X86
namespace {

// Four byte tables (blue, green, red, alpha) looked up by pshufb, then
// interleaved into pixels.
__attribute__((target("ssse3"))) void to_pixels_ssse3(const Page& page, const uint32_t rgb[16],
                                                      uint32_t* dst, size_t pitch) {
    // Aligned because _mm_load_si128 below faults on an address that is not a multiple of 16.
    alignas(16) uint8_t b[16], g[16], r[16];
    for (int i = 0; i < 16; ++i) {
        b[i] = static_cast<uint8_t>(rgb[i]);
        g[i] = static_cast<uint8_t>(rgb[i] >> 8);
        r[i] = static_cast<uint8_t>(rgb[i] >> 16);
    }
    const __m128i tb = _mm_load_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i tg = _mm_load_si128(reinterpret_cast<const __m128i*>(g));
    const __m128i tr = _mm_load_si128(reinterpret_cast<const __m128i*>(r));
    const __m128i ta = _mm_set1_epi8(static_cast<char>(0xFF));
    // Besides matching the table version's & 15, the mask clears bit 7, which would make pshufb
    // give 0 instead of a table entry.
    const __m128i low = _mm_set1_epi8(15);
    for (int y = 0; y < kPageHeight; ++y) {
        const uint8_t* src = page.px[y];
        auto* row = reinterpret_cast<__m128i*>(reinterpret_cast<uint8_t*>(dst) + y * pitch);
        // Each step reads 16 page bytes and writes 64 bytes, four vectors, so the page width must
        // be a multiple of 16 or the last step would run past the row.
        for (int x = 0; x < kPageWidth; x += 16, row += 4) {
            const __m128i idx = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), low);
            const __m128i vb = _mm_shuffle_epi8(tb, idx);
            const __m128i vg = _mm_shuffle_epi8(tg, idx);
            const __m128i vr = _mm_shuffle_epi8(tr, idx);
            // Bytes pair up as blue-green and red-alpha; joining those pairs as 16-bit units gives
            // B, G, R, A in memory, which is 0xAARRGGBB on little-endian x86.
            const __m128i bg_lo = _mm_unpacklo_epi8(vb, vg), bg_hi = _mm_unpackhi_epi8(vb, vg);
            const __m128i ra_lo = _mm_unpacklo_epi8(vr, ta), ra_hi = _mm_unpackhi_epi8(vr, ta);
            // Unaligned stores, as neither dst nor pitch has to be a multiple of 16.
            _mm_storeu_si128(row + 0, _mm_unpacklo_epi16(bg_lo, ra_lo));
            _mm_storeu_si128(row + 1, _mm_unpackhi_epi16(bg_lo, ra_lo));
            _mm_storeu_si128(row + 2, _mm_unpacklo_epi16(bg_hi, ra_hi));
            _mm_storeu_si128(row + 3, _mm_unpackhi_epi16(bg_hi, ra_hi));
        }
    }
}

}  // namespace
#endif

void page_to_pixels(const Page& page, const uint32_t rgb[16], uint32_t* dst, size_t pitch) {
#ifdef RING_HAVE_X86
    // The test must come before the call: to_pixels_ssse3 is compiled for SSSE3 whatever the rest
    // of the build targets.
    if (isa_allows(Isa::avx2)) {  // SSSE3, which every AVX2 processor has
        to_pixels_ssse3(page, rgb, dst, pitch);
        return;
    }
#endif
    page_to_pixels_portable(page, rgb, dst, pitch);
}

}  // namespace pc
