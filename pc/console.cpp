// Console routines: keys from the queue or the terminal, and text that goes
// to the terminal or, in graphics mode, into 8 x 8 cells on the page on view.
#include "pc/console.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <version>

#include "pc/device.h"

namespace pc {

namespace {

constexpr int kColumns = kPageWidth / 8;
constexpr int kRows = kPageHeight / 8;
constexpr uint8_t kTextColour = 15;  // console text: white on black cells
constexpr size_t kMaxLine = 78;      // typed characters a line holds

bool graphics_mode() { return device().graphics && device().host != nullptr; }

void put_char(unsigned char ch) {
    Device& d = device();
    switch (ch) {
        case '\n':
            d.text_col = 0;
            d.text_row = d.text_row + 1 < kRows ? d.text_row + 1 : kRows - 1;
            return;
        case '\r':
            d.text_col = 0;
            return;
        case '\b':
            if (d.text_col > 0) --d.text_col;
            return;
        default:
            break;
    }
    if (d.text_col >= kColumns) put_char('\n');
    page_cell(&d.pages[d.visual], &d.driver.font, d.text_col * 8, d.text_row * 8, ch, kTextColour,
              0);
    if (d.keep_text) text_cell(&d.text[d.visual], d.text_col * 8, d.text_row * 8, static_cast<char>(ch));
    d.visual_dirty = true;
    ++d.text_col;
}

void write_text(const char* s, size_t n) {
    if (!graphics_mode()) {
        if (device().host != nullptr) device().host->text_write(s, n);
        return;
    }
    for (size_t i = 0; i < n; ++i) put_char(static_cast<unsigned char>(s[i]));
}

// A line typed in graphics mode, with echo and Backspace; false at the end.
bool read_graphics_line(char* buf, size_t cap) {
    size_t len = 0;
    for (;;) {
        const int c = getch();
        if (c == 13) {
            put_char('\n');
            buf[len] = '\0';
            return true;
        }
        if (c == 8) {
            if (len > 0) {
                --len;
                put_char('\b');
                put_char(' ');
                put_char('\b');
            }
        } else if (c == 0) {
            getch();  // an extended key types nothing
        } else if (c >= 32 && c != 127 && len + 1 < cap && device().text_col < kColumns - 1) {
            // The line stays on its row, so that Backspace can walk it back.
            buf[len++] = static_cast<char>(c);
            put_char(static_cast<unsigned char>(c));
        }
    }
}

// A line from the terminal; false at end of input with nothing read.
bool read_text_line(char* buf, size_t cap) {
    Host* host = device().host;
    if (host == nullptr) return false;
    size_t len = 0;
    for (;;) {
        const int c = host->text_getc();
        if (c < 0) {
            buf[len] = '\0';
            return len > 0;
        }
        if (c == '\n') break;
        if (len + 1 < cap) buf[len++] = static_cast<char>(c);  // the rest is dropped
    }
    buf[len] = '\0';
    return true;
}

bool blank(const char* s) {
    for (; *s != '\0'; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r') return false;
    return true;
}

// The first line that holds more than blanks, as scanf skips empty lines.
bool read_line(char* buf, size_t cap) {
    for (;;) {
        const bool got = graphics_mode() ? read_graphics_line(buf, cap) : read_text_line(buf, cap);
        if (!got) return false;
        if (!blank(buf)) return true;
    }
}

const char* skip_blanks(const char* s) {
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') ++s;
    return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number in [first, last), already checked to be digits with an optional
// '-', point and exponent. Libraries without from_chars for double (the web
// build's) read a bounded copy with strtod, which the programs never run
// under another locale than "C".
bool to_double(const char* first, const char* last, double* v) {
#if defined(__cpp_lib_to_chars)
    const auto r = std::from_chars(first, last, *v, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == last;
#else
    char buf[512];
    const size_t n = static_cast<size_t>(last - first);
    if (n >= sizeof buf) return false;  // no typed line is that long
    std::memcpy(buf, first, n);
    buf[n] = '\0';
    char* end = nullptr;
    errno = 0;
    *v = std::strtod(buf, &end);
    return end == buf + n && !(errno == ERANGE && (std::isinf(*v) || *v == 0.0));
#endif
}

}  // namespace

void nosound() {}  // there is no speaker to silence

const char* getenv(const char* name) { return std::getenv(name); }

int kbhit() {
    Device& d = device();
    if (!d.keys.empty()) return 1;
    if (!graphics_mode()) return 0;
    present_if_dirty();
    if (!d.host->poll(&d.keys, false)) end_by_host();
    return d.keys.empty() ? 0 : 1;
}

int getch() {
    Device& d = device();
    if (!graphics_mode()) {
        if (!d.keys.empty()) return d.keys.pop();
        if (d.host == nullptr) return -1;
        const int c = d.host->text_getch();
        return c < 0 ? -1 : c & 0xff;
    }
    while (d.keys.empty()) {
        present_if_dirty();  // what the program drew must be on view while it waits
        if (!d.host->poll(&d.keys, true)) end_by_host();
    }
    return d.keys.pop();
}

void gotoxy(int col, int row) {
    Device& d = device();
    d.text_col = col < 1 ? 0 : col > kColumns ? kColumns - 1 : col - 1;
    d.text_row = row < 1 ? 0 : row > kRows ? kRows - 1 : row - 1;
}

int printf(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) return n;
    write_text(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
    return n;
}

bool parse_float(const char* line, float* value) {
    double v = 0;
    const char* s = skip_blanks(line);
    const char* start = s;
    if (*s == '+' || *s == '-') ++s;
    const char* digits = s;
    while (is_digit(*s)) ++s;
    bool any = s != digits;
    if (*s == '.') {
        ++s;
        const char* frac = s;
        while (is_digit(*s)) ++s;
        any = any || s != frac;
    }
    if (!any) return false;
    if (*s == 'e' || *s == 'E') {
        const char* e = s + 1;
        if (*e == '+' || *e == '-') ++e;
        if (is_digit(*e)) {
            while (is_digit(*e)) ++e;
            s = e;
        }
    }
    if (!to_double(*start == '+' ? start + 1 : start, s, &v)) return false;
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
    *value = static_cast<float>(v);
    return true;
}

bool parse_int16(const char* line, int16_t* value) {
    const char* s = skip_blanks(line);
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    if (!is_digit(*s)) return false;
    long v = 0;
    for (; is_digit(*s); ++s) {
        v = v * 10 + (*s - '0');
        if (v > 32768) return false;
    }
    if (negative) v = -v;
    if (v < -32768 || v > 32767) return false;
    *value = static_cast<int16_t>(v);
    return true;
}

int scanf(const char* format, float* value) {
    if (std::strcmp(format, "%f") != 0) return 0;
    char line[kMaxLine + 2];
    if (!read_line(line, sizeof line)) return 0;
    return parse_float(line, value) ? 1 : 0;
}

int scanf(const char* format, int16_t* value) {
    if (std::strcmp(format, "%d") != 0) return 0;
    char line[kMaxLine + 2];
    if (!read_line(line, sizeof line)) return 0;
    return parse_int16(line, value) ? 1 : 0;
}

void exit(int status) { throw ProgramExit{status}; }

void end_by_host() {
    Host* host = device().host;
    const int status = host != nullptr ? host->end_status() : 0;
    closegraph();
    throw ProgramExit{status};
}

}  // namespace pc
