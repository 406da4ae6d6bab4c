// The fuzzer's bytes as values biased toward the edges where fast paths go
// wrong: the ends of a range, values beside the sizes a kernel works in, and
// for floats zero of either sign, the limits, infinities and NaN. Reading
// past the end gives zeros, so every input decodes.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace fuzz {

class EdgeInput {
  public:
    EdgeInput(const uint8_t* data, size_t size) : p_(data), n_(size) {}

    uint8_t byte() {
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }
    // lo .. hi (lo <= hi): a quarter of the time within 8 of lo, a quarter
    // within 8 of hi, a quarter beside one of `near` (cut to the range),
    // otherwise anywhere.
    long long in_range(long long lo, long long hi, std::initializer_list<long long> near = {}) {
        return pick(lo, hi, near, true);
    }
    // The same for a size whose largest is only where the fuzzing stops
    // (no edge of the code): beside one of `near` for half of the time.
    long long size(long long lo, long long hi, std::initializer_list<long long> near) {
        return pick(lo, hi, near, false);
    }
    bool empty() const { return n_ == 0; }

    // Any float, half the time one of the awkward ones.
    float any_float() {
        static constexpr float kEdges[] = {
            0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 320.0f, 200.0f, 349.0f, 639.0f, 1e-30f, -1e-30f,
            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max(), 0x1p23f, -0x1p23f, 0x1p31f, -0x1p31f, 1e19f, -1e19f,
            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
        };
        constexpr size_t kCount = sizeof kEdges / sizeof kEdges[0];
        const uint8_t b = byte();
        if (b < 128) return kEdges[b % kCount];
        if (b < 192) return static_cast<float>(static_cast<int8_t>(byte())) * 0.25f;  // small, on quarters
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

  private:
    long long pick(long long lo, long long hi, std::initializer_list<long long> near, bool high_end) {
        const uint8_t b = byte();
        const long long off = b & 7;
        const unsigned long long span = static_cast<unsigned long long>(hi - lo);
        long long v;
        switch (b >> 6) {
            case 0: v = lo + off; break;
            case 1:
                if (high_end) {
                    v = hi - off;
                    break;
                }
                [[fallthrough]];
            case 2:
                if (near.size() != 0) {
                    v = near.begin()[byte() % near.size()] + (off & 3) - 1;  // -1, 0, +1, +2
                    break;
                }
                [[fallthrough]];
            default: {
                const uint64_t r = uint64_t{u32()} << 32 | u32();
                return lo + static_cast<long long>(span == ~0ull ? r : r % (span + 1));
            }
        }
        return v < lo ? lo : v > hi ? hi : v;
    }

    const uint8_t* p_;
    size_t n_;
};

// 16 colours (0x..RRGGBB, the high byte too): each a colour of its own
// unless the input says otherwise, so that a wrong pixel shows.
inline void palette(EdgeInput& in, uint32_t rgb[16]) {
    for (int i = 0; i < 16; ++i) {
        const uint8_t k = in.byte();
        const uint32_t own = static_cast<uint32_t>(i) * 0x0F1E2Du ^ 0x00A05000u;
        rgb[i] = k < 128 ? own : k < 160 ? 0u : k < 192 ? 0xFFFFFFFFu : in.u32();
    }
}

// Bytes of a picture, w x h from first, rows stride apart: noise, runs of
// one colour (up to 8 lengths and colours from the input, over and over, a
// row going on where the last ended), alternating columns or one colour.
// Whole bytes: the high bits of a colour number are there to be ignored.
inline void paint(EdgeInput& in, uint8_t* first, std::ptrdiff_t stride, int w, int h) {
    const uint8_t kind = in.byte();
    const int runs = kind / 4 % 8 + 1;
    int length[8];
    uint8_t colour[8];
    for (int i = 0; i < runs; ++i) {
        length[i] = static_cast<int>(in.in_range(1, 1000, {2, 8, 16, 64, 256, 640}));
        colour[i] = in.byte();
    }
    uint32_t seed = in.u32() | 1;
    int run = 0, left = length[0];
    for (int y = 0; y < h; ++y) {
        uint8_t* row = first + y * stride;
        switch (kind % 4) {
            case 0:  // noise, four pixels a step of xorshift (also where the input ran
                     // out); of two colours where the first run's length is even
                for (int x = 0; x < w; x += 4) {
                    seed ^= seed << 13;
                    seed ^= seed >> 17;
                    seed ^= seed << 5;
                    const uint32_t four = length[0] % 2 == 0 ? seed & 0x01010101u : seed;
                    std::memcpy(row + x, &four, static_cast<size_t>(w - x < 4 ? w - x : 4));
                }
                break;
            case 1:  // the runs
                for (int x = 0; x < w;) {
                    const int n = left < w - x ? left : w - x;
                    std::memset(row + x, colour[run], static_cast<size_t>(n));
                    x += n;
                    left -= n;
                    if (left == 0) {
                        run = run + 1 < runs ? run + 1 : 0;
                        left = length[run];
                    }
                }
                break;
            case 2:  // columns that alternate, as wide as the first run
                for (int x = 0; x < w; ++x) row[x] = static_cast<uint8_t>((x / length[0] & 1) * 15 + y);
                break;
            default:
                std::memset(row, colour[0], static_cast<size_t>(w));
        }
    }
}

}  // namespace fuzz
