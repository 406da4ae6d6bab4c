// Follows giflib's encoder step for step (when it widens the codes, when it
// starts the table again), so that a frame's bytes stay what they were.
#include "hosts/files/gif_lzw.h"

#include <algorithm>

namespace pc {

namespace {

constexpr unsigned kPixelBits = 4;
constexpr unsigned kClear = 1u << kPixelBits;
constexpr unsigned kEnd = kClear + 1;
constexpr unsigned kFirstFree = kClear + 2;
constexpr unsigned kLastCode = 4095;  // the largest code of 12 bits

}  // namespace

GifLzw::GifLzw()
    : next_((kLastCode + 1) * 16, 0),
      run_colour_(kLastCode + 1, 0xFF),
      run_length_(kLastCode + 1, 0),
      run_code_(16 * (kLastCode + 1), 0) {
    used_.reserve(kLastCode + 1);
}

void GifLzw::reset_table() {
    for (uint32_t i : used_) next_[i] = 0;
    used_.clear();
    for (unsigned c = 0; c < 16; ++c) {
        run_colour_[c] = static_cast<uint8_t>(c);
        run_length_[c] = 1;
        run_code_[c * (kLastCode + 1) + 1] = static_cast<uint16_t>(c);
        longest_[c] = 1;
    }
    running_ = kFirstFree;
    bits_ = kPixelBits + 1;
    limit_ = 1u << bits_;
}

// One code at the current width; the width grows after the code once the
// next free code no longer fits, as giflib does it.
__attribute__((always_inline)) inline void GifLzw::put(unsigned code) {
    acc_ |= static_cast<uint64_t>(code) << nacc_;
    nacc_ += bits_;
    while (nacc_ >= 8) {
        bytes_.push_back(static_cast<uint8_t>(acc_));
        acc_ >>= 8;
        nacc_ -= 8;
    }
    if (running_ >= limit_ && code <= kLastCode) limit_ = 1u << ++bits_;
}

void GifLzw::encode(const uint8_t* first, std::ptrdiff_t stride, int width, int height,
                    std::vector<uint8_t>& out) {
    bytes_.clear();
    acc_ = 0;
    nacc_ = 0;
    reset_table();
    put(kClear);
    if (width > 0 && height > 0) {
        unsigned cur = first[0] & 15u;
        uint16_t* next = next_.data();
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = first + y * stride;
            for (int x = y == 0 ? 1 : 0; x < width; ++x) {
                const unsigned p = row[x] & 15u;
                const uint32_t at = cur * 16 + p;
                if (next[at] != 0) {
                    cur = next[at];
                    if (run_colour_[cur] == p) {
                        // Straight to the longest code of this colour that the run fills.
                        const unsigned have = run_length_[cur];
                        const int most = x + static_cast<int>(longest_[p] - have);
                        int end = x;
                        while (end < most && end + 1 < width && (row[end + 1] & 15u) == p) ++end;
                        cur = run_code_[p * (kLastCode + 1) + have + static_cast<unsigned>(end - x)];
                        x = end;
                    }
                    continue;
                }
                put(cur);
                cur = p;
                if (running_ >= kLastCode) {
                    put(kClear);
                    reset_table();
                } else {
                    const unsigned code = running_++;
                    next[at] = static_cast<uint16_t>(code);
                    used_.push_back(at);
                    const unsigned prev = at / 16;
                    if (run_colour_[prev] == p) {  // prev is the longest run of p: one longer
                        run_colour_[code] = static_cast<uint8_t>(p);
                        run_length_[code] = static_cast<uint16_t>(run_length_[prev] + 1);
                        run_code_[p * (kLastCode + 1) + run_length_[code]] = static_cast<uint16_t>(code);
                        longest_[p] = run_length_[code];
                    } else {
                        run_colour_[code] = 0xFF;
                    }
                }
            }
        }
        put(cur);
    }
    put(kEnd);
    if (nacc_ > 0) bytes_.push_back(static_cast<uint8_t>(acc_));
    acc_ = 0;
    nacc_ = 0;

    out.push_back(kPixelBits);
    for (size_t at = 0; at < bytes_.size(); at += 255) {
        const size_t n = std::min<size_t>(255, bytes_.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
}

}  // namespace pc
