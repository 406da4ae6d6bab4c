// The time from exec to the first present, for first_frame.sh: loaded with
// LD_PRELOAD in front of SDL. The launcher puts the wall clock of the moment
// before exec into FIRST_PRESENT_T0 (microseconds, as bash's EPOCHREALTIME
// without the point). Two moments count, each once the present has been
// sent: the first present of all, and the first one of a window surface
// that holds a pixel other than black (the first drawn picture; a blank
// window before it shows nothing yet). When the second is known, both and
// the CPU time the process had used by then, all threads ("ANY DRAWN CPU",
// in microseconds), are written to the file FIRST_PRESENT_FILE names. The
// time spent looking at blank pictures here is taken off both. Works on any build and on any SDL program that presents through
// its window surface.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;

namespace {

// The few fields of SDL2's SDL_Surface read here; its layout is part of
// SDL2's stable ABI.
struct Surface {
    uint32_t flags;
    void* format;
    int w, h;
    int pitch;
    void* pixels;
};

long long now_us() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

long long first_any = -1;
long long looked_us = 0;  // spent in has_picture on the blank ones
bool finished = false;

// 32-bit surfaces only (every X11 desktop's); another depth counts as drawn.
bool has_picture(SDL_Window* w) {
    static auto get = next<Surface* (*)(SDL_Window*)>("SDL_GetWindowSurface");
    const Surface* s = get != nullptr ? get(w) : nullptr;
    if (s == nullptr || s->pixels == nullptr) return true;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & 0xFFFFFFu) != 0) return true;
    }
    return false;
}

long long cpu_us() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (static_cast<long long>(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000000 + u.ru_utime.tv_usec +
           u.ru_stime.tv_usec;
}

void write_result(long long any, long long drawn, long long cpu) {
    const char* path = std::getenv("FIRST_PRESENT_FILE");
    if (path == nullptr) return;
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%lld %lld %lld\n", any, drawn, cpu);
    // Whole under a temporary name, then renamed: the reader never sees half.
    char tmp[4096];
    std::snprintf(tmp, sizeof tmp, "%s.part", path);
    const int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool whole = write(fd, line, static_cast<size_t>(n)) == n;
    close(fd);
    if (whole) rename(tmp, path);
}

// After a present has gone to the display; window is null for a renderer's.
void presented(SDL_Window* window) {
    if (finished) return;
    const long long t = now_us();
    const char* t0 = std::getenv("FIRST_PRESENT_T0");
    if (t0 == nullptr) return;
    const long long since = t - std::atoll(t0);
    if (first_any < 0) first_any = since;
    if (window != nullptr && !has_picture(window)) {
        looked_us += now_us() - t;
        return;
    }
    finished = true;
    write_result(first_any, since - looked_us, cpu_us() - looked_us);
    if (std::getenv("FIRST_PRESENT_EXIT") != nullptr) _exit(0);  // for profiles of the start alone
}

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* r) {
    static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(r);
    presented(nullptr);
}

int SDL_UpdateWindowSurface(SDL_Window* w) {
    static auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    const int r = real(w);
    presented(w);
    return r;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* rects, int n) {
    static auto real = next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    const int r = real(w, rects, n);
    presented(w);
    return r;
}
}
