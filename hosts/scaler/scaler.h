// The page as a 4:3 picture of any size: where it sits in an output, and the
// page scaled through its 16 colours into 32-bit pixels with a filter. Plain
// code over plain memory, so a window, a screenshot or a test can call it on
// any buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/scaler/filter.h"
#include "pc/page.h"

namespace pc {

// The picture's place in an output of out_w x out_h pixels, centred. Sharp
// and nearest: the largest 4:3 rectangle (at least 1 x 1). Integer: the
// largest whole vertical factor k whose 4:3 width fits, 350 k lines by that
// width (made by the sharp filter), for k of 2 or more, where the width
// holds every column of the page; an output too small for that falls back
// to sharp's rectangle.
Rect picture_rect(Filter filter, int out_w, int out_h);

// Where each picture column and row takes its source pixels: index i, and
// the weight (0..255, of 256) of pixel i + 1 beside it.
struct ScalePlan {
    Filter filter = Filter::Sharp;
    int out_w = 0, out_h = 0;
    Rect picture;
    std::vector<int32_t> x_index, y_index;
    std::vector<uint32_t> x_weight, y_weight;
    // The columns in groups of 8 for vector lookups: the group's first source
    // index, then 16 offsets from it (8 for i, 8 for i + 1, or for i again
    // where the weight is 0); usable when every offset is below 16 (a picture
    // as wide as the page or wider).
    std::vector<int32_t> group_base;
    std::vector<int32_t> group_offset;
    bool groups_fit = false;
    // The same in lanes of 4 columns taken from 4 pixels: each lane's first
    // source index, and byte shuffles (32 for i, 32 for i + 1 a group);
    // usable when the 4 pixels hold them all (pictures of about 850 pixels
    // wide or more).
    std::vector<int32_t> lane_base;
    std::vector<uint8_t> lane_shuffle;
    bool lanes_fit = false;
    bool x_blend = false;  // some column mixes two source pixels
    bool x_half = false;   // every column that mixes weighs them 128 : 128
};

ScalePlan make_scale_plan(Filter filter, int out_w, int out_h);

// Writes the plan's picture (picture.w x picture.h pixels, 0xAARRGGBB, alpha
// opaque) at dst, rows pitch bytes apart; the bars are not touched.
void scale_picture(const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst,
                   size_t pitch);
// The same bytes without vector instructions, whatever the processor.
void scale_picture_portable(const ScalePlan& plan, const Page& page, const uint32_t rgb[16],
                            uint32_t* dst, size_t pitch);

// Only the picture's pixels within region (picture coordinates, cut to the
// picture); dst is still the picture's top left corner. The same bytes there
// as scale_picture, and nothing else written.
void scale_region(const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst, size_t pitch,
                  Rect region);
void scale_region_portable(const ScalePlan& plan, const Page& page, const uint32_t rgb[16], uint32_t* dst,
                           size_t pitch, Rect region);

// The picture's pixels that show any page pixel of changed (page
// coordinates), mixed or not: the region a change of those pixels redraws.
// Empty (w, h of 0) when changed is.
Rect picture_region(const ScalePlan& plan, Rect changed);

// The smallest rectangle that holds both (an empty one holds nothing).
Rect rect_union(Rect a, Rect b);

// r grown by reach on every side, cut to a w x h output: where a compositor
// that scales the output mixes the pixels of r into others (its filter's
// reach, in output pixels). Empty when r is.
Rect widen_damage(Rect r, int reach, int w, int h);
// That reach at each unit of the compositor's scale: bilinear up or down by 2
// reaches one pixel; two leave room for other factors.
constexpr int kFilterReach = 2;

// The whole w x h output: the picture where picture_rect puts it, black
// around.
void scale_page(const Page& page, const uint32_t rgb[16], Filter filter, int w, int h, uint32_t* dst,
                size_t pitch);
void scale_page_portable(const Page& page, const uint32_t rgb[16], Filter filter, int w, int h,
                         uint32_t* dst, size_t pitch);

// Black outside the plan's picture, in a plan-sized output.
void clear_bars(const ScalePlan& plan, uint32_t* dst, size_t pitch);

}  // namespace pc
