// Counts the frames a program presents, for window_cost.sh: loaded with
// LD_PRELOAD in front of SDL, it counts each present into an 8-byte file
// named by PRESENT_COUNTER_FILE (mapped shared, so reading it costs the
// program nothing). Works on any build, old or new.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;

namespace {

uint64_t* counter() {
    static uint64_t* c = [] {
        static uint64_t none = 0;
        const char* path = std::getenv("PRESENT_COUNTER_FILE");
        if (path == nullptr) return &none;
        const int fd = open(path, O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ftruncate(fd, 8) != 0) return &none;
        void* p = mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return p == MAP_FAILED ? &none : static_cast<uint64_t*>(p);
    }();
    return c;
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void count() {
    __atomic_add_fetch(counter(), 1, __ATOMIC_RELAXED);
}

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* r) {
    static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    count();
    real(r);
}

int SDL_UpdateWindowSurface(SDL_Window* w) {
    static auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    count();
    return real(w);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* rects, int n) {
    static auto real = next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    count();
    return real(w, rects, n);
}
}
