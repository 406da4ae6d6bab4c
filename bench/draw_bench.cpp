// The drawing operations alone, and the floor of a frame: clearing a page
// and turning it into 32-bit pixels through the palette.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/isa_context.h"
#include "pc/font.h"
#include "pc/graphics.h"
#include "pc/page.h"

namespace {

pc::Page page;

void BM_Clear(benchmark::State& state) {
    for (auto _ : state) {
        pc::page_clear(&page, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Clear);

void BM_LineShort(benchmark::State& state) {
    for (auto _ : state) pc::page_line(&page, 300, 170, 320, 181, 10);
}
BENCHMARK(BM_LineShort);

void BM_LineLong(benchmark::State& state) {
    for (auto _ : state) pc::page_line(&page, 0, 0, 639, 349, 10);
}
BENCHMARK(BM_LineLong);

void BM_LineMostlyOff(benchmark::State& state) {
    for (auto _ : state) pc::page_line(&page, -1e6, -3e5, 300, 100, 10);
}
BENCHMARK(BM_LineMostlyOff);

void BM_FillPolyFace(benchmark::State& state) {
    const double quad[] = {392, 215, 405, 215, 392, 166, 381, 172};
    for (auto _ : state) pc::page_fillpoly(&page, 4, quad, 15, 15);
}
BENCHMARK(BM_FillPolyFace);

// A face of a few pixels, as the far side of the ring has: what a face
// costs before and around its spans.
void BM_FillPolySmallFace(benchmark::State& state) {
    const double quad[] = {392, 215, 395, 215, 395, 213, 392, 212};
    for (auto _ : state) pc::page_fillpoly(&page, 4, quad, 15, 15);
}
BENCHMARK(BM_FillPolySmallFace);

// The same face as the shaded viewer draws it: colour and fill set, then
// the polygon on the layer's active page.
void BM_FillPolySmallFaceThroughTheLayer(benchmark::State& state) {
    const double quad[] = {392, 215, 395, 215, 395, 213, 392, 212};
    for (auto _ : state) {
        pc::setcolor(15);
        pc::setfillstyle(1, 15);
        pc::fillpoly(4, quad);
    }
}
BENCHMARK(BM_FillPolySmallFaceThroughTheLayer);

void BM_OutTextPanelRow(benchmark::State& state) {
    const pc::Font& font = pc::builtin_font();
    for (auto _ : state) pc::page_text(&page, &font, 500, 20, "Eye X  : ", 10);
}
BENCHMARK(BM_OutTextPanelRow);

}  // namespace
