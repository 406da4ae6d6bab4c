// A GIF read back with giflib and played as a viewer plays it: each frame
// drawn over the last, in its own colours or the global ones, with its delay.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/page.h"

namespace giftest {

struct Shown {
    std::vector<uint32_t> rgb;  // 640 x 350, 0x00RRGGBB: the picture after this frame
    int delay = 0;              // hundredths
    int disposal = 0;
    int left = 0, top = 0, width = 0, height = 0;  // the rectangle this frame stored
    bool local_colours = false;
};

struct Gif {
    std::string error;  // empty when the file read whole
    int width = 0, height = 0, loops = -1;
    std::vector<Shown> frames;
    long total() const {
        long t = 0;
        for (const Shown& f : frames) t += f.delay;
        return t;
    }
};

inline uint32_t colour(const ColorMapObject* map, int index) {
    if (map == nullptr || index >= map->ColorCount) return 0xFF000000u;  // out of the table: a fault
    const GifColorType& c = map->Colors[index];
    return (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
}

inline Gif decode(const std::string& path) {
    Gif out;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (gif == nullptr) {
        out.error = std::string("open: ") + GifErrorString(err);
        return out;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        out.error = std::string("slurp: ") + GifErrorString(gif->Error);
        DGifCloseFile(gif, &err);
        return out;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    std::vector<uint32_t> canvas(static_cast<size_t>(gif->SWidth) * gif->SHeight, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& im = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const ColorMapObject* map = im.ImageDesc.ColorMap != nullptr ? im.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = im.ImageDesc;
        if (d.Left < 0 || d.Top < 0 || d.Left + d.Width > gif->SWidth || d.Top + d.Height > gif->SHeight) {
            out.error = "frame " + std::to_string(i) + " lies outside the screen";
            break;
        }
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
                canvas[static_cast<size_t>(d.Top + y) * gif->SWidth + d.Left + x] =
                    colour(map, im.RasterBits[y * d.Width + x]);
        Shown s;
        s.rgb = canvas;
        s.delay = gcb.DelayTime;
        s.disposal = gcb.DisposalMode;
        s.left = d.Left;
        s.top = d.Top;
        s.width = d.Width;
        s.height = d.Height;
        s.local_colours = im.ImageDesc.ColorMap != nullptr;
        out.frames.push_back(std::move(s));
    }
    // The loop count lives in the NETSCAPE2.0 application block, before frame 0.
    if (gif->ImageCount > 0) {
        const SavedImage& im = gif->SavedImages[0];
        for (int e = 0; e + 1 < im.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = im.ExtensionBlocks[e];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(b.Bytes), 11) == "NETSCAPE2.0") {
                const ExtensionBlock& n = im.ExtensionBlocks[e + 1];
                if (n.ByteCount == 3) out.loops = n.Bytes[1] | (n.Bytes[2] << 8);
            }
        }
    }
    DGifCloseFile(gif, &err);
    return out;
}

// A page as a viewer sees it: each colour number through its colour.
inline std::vector<uint32_t> picture(const pc::Page& page, const uint32_t rgb[16]) {
    std::vector<uint32_t> out(static_cast<size_t>(pc::kPageWidth) * pc::kPageHeight);
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x)
            out[static_cast<size_t>(y) * pc::kPageWidth + x] = rgb[page.px[y][x] & 15] & 0xFFFFFF;
    return out;
}

}  // namespace giftest
