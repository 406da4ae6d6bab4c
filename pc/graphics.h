// The graphics operations the programs call, over two pages, a palette and
// the current drawing state (colour, fill, active and visual page).
#pragma once

#include <cstdint>

#include "pc/page.h"
#include "pc/page_text.h"

namespace pc {

// Driver and mode numbers.
constexpr int EGA = 3;
constexpr int VGA = 9;
constexpr int EGAHI = 1;  // 640 x 350, 16 colours, two pages
constexpr int VGAMED = 1;

// graphresult codes.
constexpr int grOk = 0;
constexpr int grNoDisplay = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriverFile = -4;
constexpr int grUnknownDriver = -5;
constexpr int grInvalidMode = -10;
constexpr int grFileUnreadable = -12;  // there, but it cannot be read

// The name of the driver file that initgraph looks for.
constexpr const char* kDriverFileName = "RINGGFX.DRV";

struct palettetype {
    unsigned char size;
    signed char colors[16];  // the colour register each colour number shows
};

// initgraph with an empty path looks in the current directory and then,
// when the current one has no driver file, in this folder (an installed
// program's data folder; empty: none). The host or main sets it.
void set_driver_folder(const char* dir);
void initgraph(int* gdriver, int* gmode, const char* path);
int graphresult();
const char* grapherrormsg(int code);
void closegraph();

void getpalette(palettetype* pal);
void setrgbpalette(int entry, int r, int g, int b);  // 6-bit components
void setactivepage(int page);
void setvisualpage(int page);  // a page flip: waits for the next refresh
void setbkcolor(int color);
void cleardevice();
void setcolor(int color);
void setfillstyle(int pattern, int color);

void line(coord x1, coord y1, coord x2, coord y2);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);
void fillpoly(int n, const coord* points);
void outtextxy(int x, int y, const char* text);

// What the layer holds, for tests, presenters and benchmarks.
const Page& graph_page(int page);
// 0x00RRGGBB of each colour number under the palette in force.
void graph_rgb(uint32_t rgb[16]);
int graph_visual_page();
int graph_active_page();
// The text on each page as characters, for a host that reads it out; kept
// from the call with true on (off, text drawing costs nothing more).
void keep_page_text(bool on);
const PageText& graph_text(int page);

}  // namespace pc
