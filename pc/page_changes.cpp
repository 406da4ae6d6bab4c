// What changed on a page, found eight pixels a step.
#include "pc/page_changes.h"

#include <cstddef>
#include <cstring>

namespace pc {

namespace {

// The first x in [from, to) where rows a and b differ, else to; eight
// pixels a step.
int first_difference(const uint8_t* a, const uint8_t* b, int from, int to) {
    int x = from;
    for (; x + 8 <= to; x += 8) {
        uint64_t u, v;
        std::memcpy(&u, a + x, 8);
        std::memcpy(&v, b + x, 8);
        if (u != v) return x + (__builtin_ctzll(u ^ v) >> 3);  // the lowest byte is the first pixel
    }
    while (x < to && a[x] == b[x]) ++x;
    return x;
}

// The last x in [from, to) where rows a and b differ, else from - 1.
int last_difference(const uint8_t* a, const uint8_t* b, int from, int to) {
    int x = to;
    for (; x - 8 >= from; x -= 8) {
        uint64_t u, v;
        std::memcpy(&u, a + x - 8, 8);
        std::memcpy(&v, b + x - 8, 8);
        if (u != v) return x - 1 - (__builtin_clzll(u ^ v) >> 3);
    }
    while (x > from && a[x - 1] == b[x - 1]) --x;
    return x - 1;
}

}  // namespace

Rect changed_rect(const Page& a, const Page& b) {
    int top = 0, bottom = kPageHeight - 1;
    while (top < kPageHeight && std::memcmp(a.px[top], b.px[top], kPageWidth) == 0) ++top;
    if (top == kPageHeight) return {0, 0, 0, 0};
    while (std::memcmp(a.px[bottom], b.px[bottom], kPageWidth) == 0) --bottom;
    int left = kPageWidth, right = -1;
    for (int y = top; y <= bottom; ++y) {
        left = first_difference(a.px[y], b.px[y], 0, left);
        right = last_difference(a.px[y], b.px[y], right + 1, kPageWidth);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}


Rect PageChanges::next(const Page& page, const uint32_t rgb[16]) {
    const bool whole = !kept_ || std::memcmp(rgb_, rgb, sizeof rgb_) != 0;
    const Rect r = whole ? Rect{0, 0, kPageWidth, kPageHeight} : changed_rect(last_, page);
    std::memcpy(rgb_, rgb, sizeof rgb_);
    kept_ = true;
    if (r.h > 0) std::memcpy(last_.px[r.y], page.px[r.y], size_t(r.h) * kPageWidth);
    return r;
}

}  // namespace pc
