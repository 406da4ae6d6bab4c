// What changed on a page: the rectangle a presenter draws again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "pc/page_changes.h"

// What PageChanges reports: the whole page the first time and when a
// colour changes; then the rectangle around the pixels that differ from the
// page before, or nothing.
TEST(PageChanges, GivesTheRectangleAroundWhatDiffers) {
    static pc::Page page;
    uint32_t rgb[16] = {};
    pc::PageChanges changes;
    struct Step {
        const char* what;
        void (*edit)(pc::Page*, uint32_t*);
        pc::Rect want;
    };
    const pc::Rect all{0, 0, 640, 350}, none{};
    const Step steps[] = {
        {"the first page", [](pc::Page*, uint32_t*) {}, all},
        {"the same page", [](pc::Page*, uint32_t*) {}, none},
        {"the top left pixel", [](pc::Page* pg, uint32_t*) { pg->px[0][0] = 3; }, {0, 0, 1, 1}},
        {"the bottom right pixel", [](pc::Page* pg, uint32_t*) { pg->px[349][639] = 3; }, {639, 349, 1, 1}},
        {"two pixels far apart",
         [](pc::Page* pg, uint32_t*) {
             pg->px[10][300] = 4;
             pg->px[200][17] = 4;
         },
         {17, 10, 284, 191}},
        {"pixels within one word and across words",
         [](pc::Page* pg, uint32_t*) {
             pg->px[100][9] = pg->px[100][14] = 5;
             pg->px[101][15] = pg->px[101][16] = 5;
         },
         {9, 100, 8, 2}},
        {"a colour number put back", [](pc::Page* pg, uint32_t*) { pg->px[0][0] = 0; }, {0, 0, 1, 1}},
        {"a whole row", [](pc::Page* pg, uint32_t*) { std::fill_n(pg->px[50], 640, 7); }, {0, 50, 640, 1}},
        {"a colour of the palette", [](pc::Page*, uint32_t* c) { c[15] = 0x123456; }, all},
        {"nothing again", [](pc::Page*, uint32_t*) {}, none},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.edit(&page, rgb);
        const pc::Rect got = changes.next(page, rgb);
        EXPECT_EQ(got.w * got.h == 0, st.want.w == 0);
        if (st.want.w != 0) {
            EXPECT_EQ(got.x, st.want.x);
            EXPECT_EQ(got.y, st.want.y);
            EXPECT_EQ(got.w, st.want.w);
            EXPECT_EQ(got.h, st.want.h);
        }
    }
}
