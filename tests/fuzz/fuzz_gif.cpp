// Holds the recorder's own LZW coder to giflib's: the same bytes for any
// picture (runs of any length, noise that fills the code table and starts it
// again, any size and row stride, colour numbers with their high bits set),
// two pictures in a row through one coder.
#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hosts/files/gif_lzw.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

int to_memory(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

// giflib's image data for w x h pixels at first: its whole file less the
// screen, the colours, the image's descriptor and the trailer.
std::vector<uint8_t> giflib_data(const uint8_t* first, std::ptrdiff_t stride, int w, int h) {
    std::vector<uint8_t> file;
    int err = 0;
    GifFileType* gif = EGifOpen(&file, to_memory, &err);
    ColorMapObject* map = GifMakeMapObject(16, nullptr);
    if (gif == nullptr || map == nullptr || EGifPutScreenDesc(gif, w, h, 4, 0, map) != GIF_OK ||
        EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_OK) {
        std::fprintf(stderr, "giflib refused a %d x %d picture\n", w, h);
        std::abort();
    }
    std::vector<GifPixelType> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[x] = first[y * stride + x] & 15;
        if (EGifPutLine(gif, row.data(), w) != GIF_OK) std::abort();
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    const size_t head = 13 + 16 * 3 + 10;
    return std::vector<uint8_t>(file.begin() + head, file.end() - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pc::GifLzw lzw;  // one coder throughout: nothing may carry over from one picture to the next
    static std::vector<uint8_t> px;
    fuzz::EdgeInput in(data, size);
    const int w = static_cast<int>(in.in_range(1, 640, {2, 3, 16, 64, 255, 256, 320}));
    const int h = static_cast<int>(in.in_range(1, 350, {2, 3, 16, 64, 200}));
    const int stride = w + static_cast<int>(in.in_range(0, 9));
    px.assign(static_cast<size_t>(stride) * h, 0);
    fuzz::paint(in, px.data(), stride, w, h);
    // The whole picture, then a part of it with the whole's rows.
    const int x = static_cast<int>(in.in_range(0, w - 1)), y = static_cast<int>(in.in_range(0, h - 1));
    const int pw = static_cast<int>(in.in_range(1, w - x)), ph = static_cast<int>(in.in_range(1, h - y));
    const struct {
        const uint8_t* first;
        int w, h;
    } pictures[] = {{px.data(), w, h}, {px.data() + y * stride + x, pw, ph}};
    for (const auto& p : pictures) {
        std::vector<uint8_t> ours;
        lzw.encode(p.first, stride, p.w, p.h, ours);
        const std::vector<uint8_t> theirs = giflib_data(p.first, stride, p.w, p.h);
        if (ours != theirs) {
            size_t i = 0;
            while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
            std::fprintf(stderr, "a %d x %d picture (stride %d): byte %zu of %zu differs from giflib's (of %zu)\n",
                         p.w, p.h, stride, i, ours.size(), theirs.size());
            std::abort();
        }
    }
    return 0;
}
