// The page as an 8-bit indexed PNG with its 16 colours and a 4:3 pixel aspect.
#include "png_file.h"

#include "numbered_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "whole_file.h"

namespace pc {

namespace {

// libpng's errors end the write by longjmp without a word: the caller says
// what went wrong, once.
[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

// Writes the whole file through libpng; false on any error, with errno from
// the failed write (libpng reports errors by longjmp, so nothing with a
// destructor lives in this frame).
bool write_png(FILE* f, const Page& page, const uint32_t rgb[16]) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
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

// Writes the page into file, whole or not at all; errno on failure.
bool write_whole(WholeFile* file, const Page& page, const uint32_t rgb[16]) {
    errno = 0;
    if (!write_png(file->stream(), page, rgb)) {
        if (errno == 0) errno = EIO;
        return false;
    }
    return file->finish();
}

bool fail(std::string* error, int err) {
    if (error != nullptr) *error = std::strerror(err);
    return false;
}

}  // namespace

bool write_page_png(const char* path, const Page& page, const uint32_t rgb[16], std::string* error) {
    // A path given is the caller's (it may be a device or a pipe): written
    // in place, and left as it is on failure.
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return fail(error, errno);
    errno = 0;
    bool ok = write_png(f, page, rgb) && std::fflush(f) == 0;
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok || fail(error, err != 0 ? err : EIO);
}

std::string save_screenshot(const char* program, const Page& page, const uint32_t rgb[16],
                            std::string* error) {
    WholeFile file;
    if (!file.open(std::string(program) + ".png") || !write_whole(&file, page, rgb)) {
        fail(error, errno);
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

}  // namespace pc
