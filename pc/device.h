// The one place that holds the state of the graphics and console layer:
// the pages, the palette, the drawing state, the text cursor and the keys.
// Every member starts as zero, so the object lives in .bss and costs the
// program file nothing; device() gives the few non-zero defaults on first use.
#pragma once

#include "pc/driver_file.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/keys.h"
#include "pc/page.h"
#include "pc/page_text.h"

namespace pc {

struct Device {
    Host* host = nullptr;
    bool graphics = false;
    int result = grOk;
    int failure = grOk;      // the code of the last failure
    char message[1024] = {};  // and its detailed text

    Page pages[2] = {};
    int active = 0;
    int visual = 0;
    bool visual_dirty = false;  // the page on view changed since it was shown
    bool visual_cleared = false;  // the page on view was cleared since it went on view
    bool keep_text = false;       // a host reads the pages' text (text below)

    palettetype pal = {};
    uint8_t default_colors[16] = {};
    uint8_t registers[64][3] = {};
    uint8_t color = 0;  // white from the first use on (device())
    uint8_t fill_color = 0;

    int text_col = 0;  // console text cursor, in 8 x 8 cells
    int text_row = 0;

    KeyQueue keys;
    DriverFile driver;
    PageText text[2];  // last: the members drawing uses keep their places
};

Device& device();

// Shows the page on view if something was drawn on it since it was shown.
void present_if_dirty();
// Leaves graphics mode and ends the program with the host's status.
[[noreturn]] void end_by_host();

}  // namespace pc
