// The graphics operations over the device's pages and palette.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/device.h"
#include "pc/printable.h"

namespace pc {

namespace {

// Each graphics call here works on the one Device. Drawing goes to the active page, while the host
// is given the visual page, so a program can build a picture out of sight and then switch to it. A
// successful initgraph opens the display and resets pages, palette and keys. After that, changes
// to what is on view set visual_dirty, and present_if_dirty or setvisualpage turns the palette
// into RGB and hands the page to the host. Failures are stored in the Device for graphresult and
// grapherrormsg.
constexpr uint8_t kWhite = 15;

}  // namespace

Device& device() {
    static Device d;  // zero-initialised: see device.h
    // A local static's initialiser runs once, so the first call sets both colours and later calls
    // keep what setcolor and setfillstyle chose.
    static const bool started = [] {
        d.color = kWhite;
        d.fill_color = kWhite;
        return true;
    }();
    (void)started;
    return d;
}

namespace {

// Drawing calls fetch their page here, which marks the view stale when the active page is also on
// view. A hidden page needs no mark, because setvisualpage shows its page whether or not the flag
// is set.
Page* active_page() {
    Device& d = device();
    if (d.active == d.visual) d.visual_dirty = true;
    return &d.pages[d.active];
}

// Keeps the low four bits, so the result can index the 16-entry tables: 17 becomes 1.
uint8_t colour_number(int c) { return static_cast<uint8_t>(c & 15); }

// The code is stored twice: graphresult resets result, while failure stays so that grapherrormsg
// can still match the code to its text. Text longer than the buffer is cut.
int fail(int code, const std::string& text) {
    Device& d = device();
    d.result = code;
    d.failure = code;
    std::snprintf(d.message, sizeof d.message, "%s", text.c_str());
    return code;
}

const char* generic_message(int code) {
    switch (code) {
        case grOk: return "No error";
        case grNoDisplay: return "No display: the graphics window cannot be opened";
        case grFileNotFound: return "Driver file RINGGFX.DRV not found";
        case grInvalidDriverFile: return "Driver file RINGGFX.DRV is damaged or of another version";
        case grUnknownDriver: return "The driver file has no such graphics driver";
        case grInvalidMode: return "The graphics driver has no such mode";
        case grFileUnreadable: return "Driver file RINGGFX.DRV cannot be read";
        default: return "Unknown graphics error";
    }
}

std::string& driver_folder() {
    static std::string dir;
    return dir;
}

// A folder's name for the one-line message: safe, and at most 160 bytes of it.
std::string folder_name(const std::string& dir) { return printable(std::string_view(dir).substr(0, 160)); }

// The search: the path given, or the current directory and then the driver
// folder. where names the folder the file came from, or every folder tried;
// read_error is the reason a file that is there could not be read.
int find_driver_file(const std::string& dir, DriverFile* out, std::string* where, int* read_error) {
    if (!dir.empty()) {
        *where = folder_name(dir);
        return load_driver_file(dir, out, read_error);
    }
    *where = "the current directory";
    int code = load_driver_file("", out, read_error);
    const std::string& fallback = driver_folder();
    // Only a missing file leads on to the driver folder. A damaged or unreadable one in the
    // current directory ends the search and is reported.
    if (code != grFileNotFound || fallback.empty()) return code;
    code = load_driver_file(fallback, out, read_error);
    *where = code == grFileNotFound ? *where + " or in " + folder_name(fallback)
                                    : folder_name(fallback);
    return code;
}

}  // namespace

void set_driver_folder(const char* dir) { driver_folder() = dir != nullptr ? dir : ""; }

// An open display is closed first, and graphics becomes true only after file, driver, mode and
// host have all succeeded. Every earlier return therefore leaves the console in text mode, with
// the reason stored by fail.
void initgraph(int* gdriver, int* gmode, const char* path) {
    Device& d = device();
    if (d.graphics) closegraph();
    const std::string dir = path != nullptr ? path : "";
    std::string where;
    int read_error = 0;
    const int code = find_driver_file(dir, &d.driver, &where, &read_error);
    if (code == grFileNotFound) {
        fail(code, "Driver file RINGGFX.DRV not found in " + where +
                       "; point BGIPATH at the folder that holds it");
        return;
    }
    if (code == grFileUnreadable) {
        fail(code, "Driver file RINGGFX.DRV in " + where + " cannot be read: " + std::strerror(read_error));
        return;
    }
    if (code != grOk) {
        fail(code, "Driver file RINGGFX.DRV in " + where + " is damaged or of another version");
        return;
    }
    const DriverInfo* info = find_driver(d.driver, *gdriver);
    if (info == nullptr) {
        fail(grUnknownDriver, "The driver file has no graphics driver " + std::to_string(*gdriver));
        return;
    }
    const DriverMode* mode = find_mode(*info, *gmode);
    if (mode == nullptr) {
        fail(grInvalidMode, "Graphics driver " + std::to_string(*gdriver) + " has no mode " +
                                std::to_string(*gmode));
        return;
    }
    if (d.host == nullptr || d.host->open_display(mode->refresh_hz) != grOk) {
        fail(grNoDisplay, "No display: the graphics window cannot be opened (is DISPLAY set?)");
        return;
    }
    d.graphics = true;
    d.result = grOk;
    for (Page& p : d.pages) page_clear(&p, 0);
    for (PageText& t : d.text) text_clear(&t);
    d.active = d.visual = 0;
    d.pal.size = 16;
    std::memcpy(d.default_colors, info->colors, sizeof d.default_colors);
    // A palette entry holds a register number (0..63), not a colour. default_colors keeps the
    // untouched copy that setbkcolor reads.
    for (int i = 0; i < 16; ++i) d.pal.colors[i] = static_cast<signed char>(info->colors[i]);
    std::memcpy(d.registers, info->registers, sizeof d.registers);
    d.color = kWhite;
    d.fill_color = kWhite;
    d.text_col = d.text_row = 0;
    d.keys.clear();
    // Without the flag present_if_dirty would return at once, and the cleared page would not be
    // shown yet.
    d.visual_dirty = true;
    present_if_dirty();
}

int graphresult() {
    // Reading the result clears it, as callers that test it once expect.
    Device& d = device();
    const int r = d.result;
    d.result = grOk;
    return r;
}

// The detailed text is returned as a pointer into the Device, so the next failure overwrites it.
const char* grapherrormsg(int code) {
    const Device& d = device();
    // The detailed text belongs to the last failure, and only to its code.
    return code != grOk && code == d.failure ? d.message : generic_message(code);
}

void closegraph() {
    Device& d = device();
    if (!d.graphics) return;
    d.graphics = false;
    if (d.host != nullptr) d.host->close_display();
}

void getpalette(palettetype* pal) { *pal = device().pal; }

// entry is a register, not a colour number: to change colour n, pass the register found in
// pal.colors[n]. Values wrap at 64, so 64 becomes 0.
void setrgbpalette(int entry, int r, int g, int b) {
    Device& d = device();
    uint8_t* reg = d.registers[entry & 63];
    reg[0] = static_cast<uint8_t>(r & 63);
    reg[1] = static_cast<uint8_t>(g & 63);
    reg[2] = static_cast<uint8_t>(b & 63);
    d.visual_dirty = true;  // both pages change colour at once
}

void setactivepage(int page) { device().active = page & 1; }

// Shows the page even when nothing was drawn, since the page itself may have changed, then waits
// for the refresh, which paces callers that flip pages. Outside graphics mode only the number is
// kept.
void setvisualpage(int page) {
    Device& d = device();
    d.visual = page & 1;
    d.visual_cleared = false;
    if (!d.graphics || d.host == nullptr) return;
    uint32_t rgb[16];
    graph_rgb(rgb);
    d.host->show(d.pages[d.visual], rgb);
    d.visual_dirty = false;
    d.host->wait_refresh();
}

void setbkcolor(int color) {
    // Colour number 0 is the background: it shows what colour c showed.
    Device& d = device();
    // Read from the defaults rather than the current palette, so setbkcolor(0) brings back the
    // original background after other choices.
    d.pal.colors[0] = static_cast<signed char>(d.default_colors[colour_number(color)]);
    d.visual_dirty = true;
}

void cleardevice() {
    page_clear(active_page(), 0);
    Device& d = device();
    // From here until the next setvisualpage, outtextxy counts text on this page as Drawn, not
    // Overlay.
    if (d.active == d.visual) d.visual_cleared = true;
    if (d.keep_text) text_clear(&d.text[d.active]);
}

void setcolor(int color) { device().color = colour_number(color); }

void setfillstyle(int pattern, int color) {
    Device& d = device();
    // Only solid fills are drawn; the empty pattern fills with the background.
    d.fill_color = pattern == 0 ? 0 : colour_number(color);
}

void line(coord x1, coord y1, coord x2, coord y2) {
    page_line(active_page(), x1, y1, x2, y2, device().color);
}

void rectangle(int left, int top, int right, int bottom) {
    page_rectangle(active_page(), left, top, right, bottom, device().color);
}

void bar(int left, int top, int right, int bottom) {
    page_bar(active_page(), left, top, right, bottom, device().fill_color);
    Device& d = device();
    if (!d.keep_text) return;
    // Clamped to just off the page, where no kept character reaches.
    const auto clamp = [](int v, int hi) { return std::clamp(v, -8, hi); };
    const int x0 = clamp(std::min(left, right), kPageWidth), x1 = clamp(std::max(left, right), kPageWidth);
    const int y0 = clamp(std::min(top, bottom), kPageHeight), y1 = clamp(std::max(top, bottom), kPageHeight);
    // Both edges belong to the bar, hence the + 1: from 10 to 20 is 11 pixels. The clamp also
    // keeps these sums from overflowing on extreme coordinates.
    text_cover(&d.text[d.active], Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
}

void fillpoly(int n, const coord* points) {
    const Device& d = device();
    page_fillpoly(active_page(), n, points, d.fill_color, d.color);
}

void outtextxy(int x, int y, const char* text) {
    page_text(active_page(), &device().driver.font, x, y, text, device().color);
    Device& d = device();
    // Text over the page on view, not cleared since it went on view, lies
    // over what it showed (a help page); on a cleared page it is a frame's.
    if (d.keep_text)
        text_draw(&d.text[d.active], x, y, text,
                  d.active == d.visual && !d.visual_cleared ? TextKind::Overlay : TextKind::Drawn);
}

const Page& graph_page(int page) { return device().pages[page & 1]; }
int graph_visual_page() { return device().visual; }
int graph_active_page() { return device().active; }

// Switching either way empties both pages' text, so only text drawn after the switch is reported.
void keep_page_text(bool on) {
    Device& d = device();
    d.keep_text = on;
    for (PageText& t : d.text) text_clear(&t);
}
const PageText& graph_text(int page) { return device().text[page & 1]; }

// Each colour number leads through the palette to a register, whose three levels are packed as
// 0xRRGGBB. Levels 0..63 are stretched to 0..255, and the 31 rounds to the nearest: 32 gives 8191
// / 63 = 130, and 63 gives 255.
void graph_rgb(uint32_t rgb[16]) {
    const Device& d = device();
    for (int n = 0; n < 16; ++n) {
        const uint8_t* reg = d.registers[d.pal.colors[n] & 63];
        uint32_t v = 0;
        for (int k = 0; k < 3; ++k) v = (v << 8) | static_cast<uint32_t>((reg[k] * 255 + 31) / 63);
        rgb[n] = v;
    }
}

// Cheap to call repeatedly, as kbhit and getch do, because a shown page clears the flag. Unlike
// setvisualpage it does not wait for the refresh.
void present_if_dirty() {
    Device& d = device();
    if (!d.graphics || !d.visual_dirty || d.host == nullptr) return;
    uint32_t rgb[16];
    graph_rgb(rgb);
    d.host->show(d.pages[d.visual], rgb);
    d.visual_dirty = false;
}

}  // namespace pc
