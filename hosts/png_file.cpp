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

// A write struct and its info; false (and nothing to free) when there is no memory.
bool png_open(png_structp* png, png_infop* info) {
    *png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (*png == nullptr) return false;
    *info = png_create_info_struct(*png);
    if (*info != nullptr) return true;
    png_destroy_write_struct(png, nullptr);
    return false;
}

// Writes the whole file through libpng; false on any error (libpng reports
// them by longjmp, so nothing with a destructor lives in this frame).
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

// Writes to f and closes it; false when writing or closing failed.
bool write_and_close(FILE* f, const Page& page, const uint32_t rgb[16]) {
    const bool ok = write_png(f, page, rgb) && std::fflush(f) == 0;
    return std::fclose(f) == 0 && ok;
}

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

}  // namespace

bool write_argb_png(const char* path, int w, int h, const uint32_t* argb) {
    if (w <= 0 || h <= 0) return false;
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    const bool ok = write_argb(f, w, h, argb) && std::fflush(f) == 0;
    return std::fclose(f) == 0 && ok;
}

bool write_page_png(const char* path, const Page& page, const uint32_t rgb[16]) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    return write_and_close(f, page, rgb);  // a path given is the caller's: left as it is on failure
}

namespace {

// Writes through write(FILE*) to the first free "<program>-NNNN.png" in the
// current directory; the name, or empty (and no file) on failure.
template <class Write>
std::string save_numbered(const char* program, Write write) {
    std::string name;
    const int fd = create_numbered_file(program, "png", &name);
    if (fd < 0) return {};
    FILE* f = fdopen(fd, "wb");
    if (f == nullptr) {
        close(fd);
        unlink(name.c_str());
        return {};
    }
    const bool ok = write(f) && std::fflush(f) == 0;
    if (std::fclose(f) != 0 || !ok) {
        unlink(name.c_str());
        return {};
    }
    return name;
}

}  // namespace

std::string save_screenshot(const char* program, const Page& page, const uint32_t rgb[16]) {
    return save_numbered(program, [&](FILE* f) { return write_png(f, page, rgb); });
}

std::string save_picture(const char* program, int w, int h, const uint32_t* argb) {
    if (w <= 0 || h <= 0) return {};
    return save_numbered(program, [&](FILE* f) { return write_argb(f, w, h, argb); });
}

}  // namespace pc
