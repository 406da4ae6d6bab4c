// The page as an 8-bit indexed PNG with its 16 colours and a 4:3 pixel aspect.
#include "hosts/files/png_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "hosts/files/numbered_file.h"
#include "hosts/files/whole_file.h"

namespace pc {

namespace {

// libpng's errors end the write by longjmp without a word: the caller says
// what went wrong, once.
[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

// Writes the whole file through libpng; false on any error, with errno from
// the failed write (libpng reports errors by longjmp, so nothing with a
// destructor lives in this frame).
// A write struct and its info, errors by longjmp; false (and nothing to
// free) when there is no memory.
bool png_open(png_structp* png, png_infop* info) {
    *png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (*png == nullptr) return false;
    *info = png_create_info_struct(*png);
    if (*info != nullptr) return true;
    png_destroy_write_struct(png, nullptr);
    return false;
}

// Writes the whole file through libpng; false on any error, with errno from
// the failed write (libpng reports errors by longjmp, so nothing with a
// destructor lives in this frame).
bool write_png(FILE* f, const Page& page, const uint32_t rgb[16]) {
    png_structp png = nullptr;
    png_infop info = nullptr;
    if (!png_open(&png, &info)) return false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kPageWidth, kPageHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color plte[16];
    for (int i = 0; i < 16; ++i) {
        plte[i].red = static_cast<png_byte>(rgb[i] >> 16);
        plte[i].green = static_cast<png_byte>(rgb[i] >> 8);
        plte[i].blue = static_cast<png_byte>(rgb[i]);
    }
    png_set_PLTE(png, info, plte, 16);
    // 48 pixels across for every 35 down cover the same length: the 640 x
    // 350 page shows at 4:3, as on the monitor.
    png_set_pHYs(png, info, 48, 35, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    png_byte row[kPageWidth];
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) row[x] = page.px[y][x] & 15;  // index inside PLTE
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A w x h picture of 0xAARRGGBB pixels as 8-bit RGBA.
bool write_argb(FILE* f, int w, int h, const uint32_t* argb) {
    png_structp png = nullptr;
    png_infop info = nullptr;
    if (!png_open(&png, &info)) return false;
    // The row buffer is libpng's, so that a longjmp leaks nothing.
    png_bytep row = static_cast<png_bytep>(png_malloc(png, static_cast<png_alloc_size_t>(w) * 4));
    if (setjmp(png_jmpbuf(png))) {
        png_free(png, row);
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            row[x * 4 + 0] = static_cast<png_byte>(p >> 16);
            row[x * 4 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 4 + 2] = static_cast<png_byte>(p);
            row[x * 4 + 3] = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_free(png, row);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool fail(std::string* error, int err) {
    if (error != nullptr) *error = std::strerror(err);
    return false;
}

// Writes through write(FILE*) into path in place (the caller's: it may be a
// device or a pipe, and is left as it is on failure).
template <class Write>
bool write_in_place(const char* path, std::string* error, Write write) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return fail(error, errno);
    errno = 0;
    bool ok = write(f) && std::fflush(f) == 0;
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok || fail(error, err != 0 ? err : EIO);
}

// Writes through write(FILE*) to the first free "<program>-NNNN.png" in the
// current directory, whole or not at all; the name, or empty on failure.
template <class Write>
std::string save_numbered(const char* program, std::string* error, Write write) {
    WholeFile file;
    if (!file.open(std::string(program) + ".png")) {
        fail(error, errno);
        return {};
    }
    errno = 0;
    if (!write(file.stream())) {
        fail(error, errno != 0 ? errno : EIO);
        return {};
    }
    if (!file.finish()) {
        fail(error, file.error());
        return {};
    }
    std::string name;
    for (int i = 1; i <= kNumberedMax; ++i) {
        if (!numbered_name(program, "png", i, &name)) {
            fail(error, errno);
            return {};
        }
        // The name is taken only if no file had it, even when another
        // process picks names at the same moment.
        if (file.place(name, false)) return name;
        if (file.error() != EEXIST) {
            fail(error, file.error());
            return {};
        }
    }
    fail(error, EEXIST);
    return {};
}

}  // namespace

bool write_page_png(const char* path, const Page& page, const uint32_t rgb[16], std::string* error) {
    return write_in_place(path, error, [&](FILE* f) { return write_png(f, page, rgb); });
}

bool write_argb_png(const char* path, int w, int h, const uint32_t* argb, std::string* error) {
    if (w <= 0 || h <= 0) return fail(error, EINVAL);
    return write_in_place(path, error, [&](FILE* f) { return write_argb(f, w, h, argb); });
}

std::string save_screenshot(const char* program, const Page& page, const uint32_t rgb[16],
                            std::string* error) {
    return save_numbered(program, error, [&](FILE* f) { return write_png(f, page, rgb); });
}

std::string save_picture(const char* program, int w, int h, const uint32_t* argb, std::string* error) {
    if (w <= 0 || h <= 0) {
        fail(error, EINVAL);
        return {};
    }
    return save_numbered(program, error, [&](FILE* f) { return write_argb(f, w, h, argb); });
}

}  // namespace pc
