// A GIF read back with giflib and played as a viewer plays it (each frame
// drawn over the last, in its own colours or the global ones, with its
// delay), and what every recording must be against the pages it was given.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gif_recorder.h"
#include "page.h"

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

// What every recording must be: each frame the picture of a page that was
// shown within 0.02 s of where the frame starts, in order; every page that
// stayed on view 0.03 s or more among them; delays of 2 hundredths or more
// that add up to the recorded time (when the recording was not cut short).
// *shows gets the input each frame shows (-1: the one before going on).
// picture(i) is what input i showed, same(i, j) whether two inputs showed
// the same, times[i] when input i was shown.
template <class Picture, class Same>
void check_plays(const Gif& g, const pc::RecordSummary& summary, const std::vector<double>& times,
                 Picture picture, Same same, double stop, bool whole, std::vector<int>* shows = nullptr) {
    ASSERT_EQ(g.error, "");
    ASSERT_EQ(g.width, pc::kPageWidth);
    ASSERT_EQ(g.height, pc::kPageHeight);
    EXPECT_EQ(g.loops, 0);  // for ever
    ASSERT_FALSE(g.frames.empty());
    EXPECT_EQ(static_cast<long>(g.frames.size()), summary.frames);
    EXPECT_EQ(g.total(), summary.centiseconds);
    const auto& f0 = g.frames[0];
    EXPECT_TRUE(f0.left == 0 && f0.top == 0 && f0.width == pc::kPageWidth && f0.height == pc::kPageHeight);
    const double t0 = times[0];
    const size_t n = times.size();
    std::vector<bool> matched(n, false);
    long start = 0;
    size_t next = 0;
    for (size_t k = 0; k < g.frames.size(); ++k) {
        const Shown& f = g.frames[k];
        EXPECT_GE(f.delay, 2) << "frame " << k;
        EXPECT_EQ(f.disposal, DISPOSE_DO_NOT) << "frame " << k;
        bool found = false;
        for (size_t i = next; i < n && 100 * (times[i] - t0) <= start + 2.5; ++i) {
            if (100 * (times[i] - t0) < start - 0.5) continue;
            if (picture(i) == f.rgb) {
                matched[i] = true;
                next = i + 1;
                if (shows != nullptr) shows->push_back(static_cast<int>(i));
                found = true;
                break;
            }
        }
        // Or the picture before it going on (a long one, or merges that came back).
        const bool going_on = k > 0 && f.rgb == g.frames[k - 1].rgb;
        ASSERT_TRUE(found || going_on) << "frame " << k << " at " << start << " cs is no page shown then";
        if (!found && shows != nullptr) shows->push_back(-1);
        start += f.delay;
    }
    if (!whole) return;
    EXPECT_NEAR(g.total(), 100 * (stop - t0), 2.0);
    // The first page of each run of equal ones, when the run lasted 0.03 s.
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && same(i, i - 1)) continue;
        size_t j = i + 1;
        while (j < n && same(j, i)) ++j;
        const double until = j < n ? times[j] : stop;
        if (until - times[i] >= 0.03) {
            EXPECT_TRUE(matched[i]) << "page " << i << " is missing";
        }
    }
}

}  // namespace giftest
