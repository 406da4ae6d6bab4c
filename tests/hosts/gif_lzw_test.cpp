// The recorder's own LZW coder against giflib's: the same bytes for pictures
// of long runs, of noise that fills the code table many times over, of odd
// sizes and of pixels whose high bits must be ignored.
#include "hosts/files/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

struct Image {
    int width, height;
    std::vector<uint8_t> px;  // width x height, row after row
};

Image make(int width, int height, const std::function<uint8_t(int, int)>& at) {
    Image im{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) im.px[static_cast<size_t>(y) * width + x] = at(x, y);
    return im;
}

int to_memory(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

// giflib's image data for im: its whole file less the screen, the colours,
// the image's descriptor and the trailer.
std::vector<uint8_t> giflib_data(const Image& im) {
    std::vector<uint8_t> file;
    int err = 0;
    GifFileType* gif = EGifOpen(&file, to_memory, &err);
    EXPECT_NE(gif, nullptr);
    ColorMapObject* map = GifMakeMapObject(16, nullptr);
    EXPECT_EQ(EGifPutScreenDesc(gif, im.width, im.height, 4, 0, map), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, im.width, im.height, false, nullptr), GIF_OK);
    std::vector<GifPixelType> row(static_cast<size_t>(im.width));
    for (int y = 0; y < im.height; ++y) {
        for (int x = 0; x < im.width; ++x) row[x] = im.px[static_cast<size_t>(y) * im.width + x] & 15;
        EXPECT_EQ(EGifPutLine(gif, row.data(), im.width), GIF_OK);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    const size_t head = 13 + 16 * 3 + 10;
    EXPECT_GT(file.size(), head + 1);
    return std::vector<uint8_t>(file.begin() + head, file.end() - 1);
}

uint32_t noise(uint32_t seed, int x, int y) {
    uint32_t h = seed ^ (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

TEST(GifLzw, WritesTheBytesGiflibWrites) {
    struct Case {
        const char* name;
        Image image;
    };
    const Case cases[] = {
        {"one pixel", make(1, 1, [](int, int) { return uint8_t{7}; })},
        {"one row of three", make(3, 1, [](int x, int) { return static_cast<uint8_t>(x * 5); })},
        {"a page of one colour", make(640, 350, [](int, int) { return uint8_t{0}; })},
        {"a page of noise", make(640, 350, [](int x, int y) { return static_cast<uint8_t>(noise(1, x, y) >> 28); })},
        {"noise of two colours", make(640, 350, [](int x, int y) { return static_cast<uint8_t>(noise(2, x, y) >> 31); })},
        {"stripes and a ramp", make(333, 127, [](int x, int y) { return static_cast<uint8_t>((x / 3 + y) % 16); })},
        {"lines on black", make(640, 350, [](int x, int y) { return static_cast<uint8_t>(x == y || x == 639 - y || y % 50 == 0 ? 15 : 0); })},
        {"a column", make(1, 350, [](int, int y) { return static_cast<uint8_t>(y & 15); })},
        {"high bits set", make(97, 41, [](int x, int y) { return static_cast<uint8_t>(noise(3, x, y) >> 24); })},
    };
    pc::GifLzw lzw;  // one coder for all: nothing may carry over from one image to the next
    for (const Case& c : cases) {
        std::vector<uint8_t> ours = {0xAA};  // appended to, never overwritten
        lzw.encode(c.image.px.data(), c.image.width, c.image.width, c.image.height, ours);
        ASSERT_EQ(ours.front(), 0xAA) << c.name;
        ours.erase(ours.begin());
        EXPECT_EQ(ours, giflib_data(c.image)) << c.name;
    }
}

TEST(GifLzw, ReadsARectangleOfALargerPicture) {
    const Image big = make(640, 350, [](int x, int y) { return static_cast<uint8_t>(noise(4, x, y) >> 28); });
    const int left = 101, top = 37, width = 211, height = 90;
    const Image part = make(width, height, [&](int x, int y) {
        return big.px[static_cast<size_t>(top + y) * 640 + left + x];
    });
    pc::GifLzw lzw;
    std::vector<uint8_t> ours;
    lzw.encode(big.px.data() + top * 640 + left, 640, width, height, ours);
    EXPECT_EQ(ours, giflib_data(part));
}

}  // namespace
