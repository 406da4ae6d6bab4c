// The page as an 8-bit indexed PNG with its 16 colours and a 4:3 pixel aspect.
#include "png_file.h"

#include "numbered_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

namespace pc {

namespace {

// Writes the whole file through libpng; false on any error (libpng reports
// them by longjmp, so nothing with a destructor lives in this frame).
bool write_png(FILE* f, const Page& page, const uint32_t rgb[16]) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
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

// Writes to f and closes it; false when writing or closing failed.
bool write_and_close(FILE* f, const Page& page, const uint32_t rgb[16]) {
    const bool ok = write_png(f, page, rgb) && std::fflush(f) == 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool write_page_png(const char* path, const Page& page, const uint32_t rgb[16]) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    return write_and_close(f, page, rgb);  // a path given is the caller's: left as it is on failure
}

std::string save_screenshot(const char* program, const Page& page, const uint32_t rgb[16]) {
    std::string name;
    const int fd = create_numbered_file(program, "png", &name);
    if (fd < 0) return {};
    FILE* f = fdopen(fd, "wb");
    if (f == nullptr) {
        close(fd);
        unlink(name.c_str());
        return {};
    }
    if (!write_and_close(f, page, rgb)) {
        unlink(name.c_str());
        return {};
    }
    return name;
}

}  // namespace pc
