// Shared-memory buffers of our own on SDL's Wayland surface: a few, each
// brought up to date by the region that changed since it was last shown,
// reused when the compositor releases it. SDL gives the surface its buffer
// scale (or viewport); the buffers are as large as its pixels. At an output
// scale that is no whole number (KWin's 150 %: its outputs' logical size
// below their modes') SDL 2.26 holds a viewport of its own on the surface,
// from the window's pixels to its size: a second one would be a protocol
// error, and the compositor's preferred scale gives the same sizes. SDL 2.26
// damages its whole surface at each frame of the compositor's, so about one
// commit in two repaints the whole window (measured within 1.3 x of
// XWayland's cost all the same); a subsurface of our own would avoid it, but
// the pointer then goes to the decorations' surface instead of SDL's.
#include "hosts/window/wayland_presenter.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace pc {

namespace {

// Three: one on screen, one the compositor may still read, one to draw.
constexpr size_t kBuffers = 3;

struct WaylandHandles {
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
};

bool wayland_handles(SDL_Window* window, WaylandHandles* h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return false;
    h->display = info.info.wl.display;
    h->surface = info.info.wl.surface;
    return h->display != nullptr && h->surface != nullptr;
}

// Reads and dispatches what has come for queue (nullptr: the default one)
// without waiting, or waits at most timeout_ms for something. False when
// the connection has failed.
bool pump(wl_display* d, wl_event_queue* queue, int timeout_ms) {
    auto prepare = [&] { return queue != nullptr ? wl_display_prepare_read_queue(d, queue) : wl_display_prepare_read(d); };
    auto dispatch = [&] { return queue != nullptr ? wl_display_dispatch_queue_pending(d, queue) : wl_display_dispatch_pending(d); };
    while (prepare() != 0)
        if (dispatch() < 0) return false;
    wl_display_flush(d);
    pollfd p = {wl_display_get_fd(d), POLLIN, 0};
    if (poll(&p, 1, timeout_ms) > 0)
        wl_display_read_events(d);
    else
        wl_display_cancel_read(d);
    return dispatch() >= 0 && wl_display_get_error(d) == 0;
}

}  // namespace

WaylandAnswer wayland_display_answers(int timeout_ms) {
    wl_display* d = wl_display_connect(nullptr);
    if (d == nullptr) return WaylandAnswer::Unreachable;
    struct Seen {
        bool seat = false, done = false;
    } seen;
    static const wl_registry_listener registry_listener = {
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, wl_seat_interface.name) == 0) static_cast<Seen*>(data)->seat = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    static const wl_callback_listener done_listener = {
        [](void* data, wl_callback*, uint32_t) { static_cast<Seen*>(data)->done = true; },
    };
    wl_registry* registry = wl_display_get_registry(d);
    wl_registry_add_listener(registry, &registry_listener, &seen);
    // Every global comes before the answer to this.
    wl_callback* sync = wl_display_sync(d);
    wl_callback_add_listener(sync, &done_listener, &seen);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!seen.done) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || !pump(d, nullptr, static_cast<int>(left))) break;
    }
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_disconnect(d);
    if (!seen.done) return WaylandAnswer::Unreachable;
    return seen.seat ? WaylandAnswer::Usable : WaylandAnswer::NoSeat;
}

bool wayland_connection_lost(SDL_Window* window) {
    WaylandHandles h;
    return wayland_handles(window, &h) && wl_display_get_error(h.display) != 0;
}

struct WaylandPresenter::State {
    struct Buffer {
        wl_buffer* buffer = nullptr;
        uint32_t* pixels = nullptr;
        size_t bytes = 0;
        int w = 0, h = 0;
        bool busy = false;   // attached, not yet released by the compositor
        bool whole = true;   // holds nothing worth keeping
        Rect stale;          // page pixels changed since it was drawn
        bool retired = false;  // of an old size: freed when released
    };

    SDL_Window* window = nullptr;
    WaylandHandles wl;
    wl_event_queue* queue = nullptr;  // ours, so SDL's events stay SDL's
    wl_shm* shm = nullptr;
    wl_surface* surface = nullptr;  // SDL's, wrapped for our queue
    wl_callback* frame = nullptr;   // the compositor has not drawn the last buffer yet
    std::vector<std::unique_ptr<Buffer>> buffers;
    Rect unsent;         // page pixels changed since the last buffer sent
    bool unsent_whole = true;

    ~State() {
        buffers.clear();
        if (frame != nullptr) wl_callback_destroy(frame);
        if (surface != nullptr) wl_proxy_wrapper_destroy(surface);
        if (shm != nullptr) wl_shm_destroy(shm);
        if (queue != nullptr) wl_event_queue_destroy(queue);
    }

    static void free_buffer(Buffer* b) {
        if (b->buffer != nullptr) wl_buffer_destroy(b->buffer);
        if (b->pixels != nullptr) munmap(b->pixels, b->bytes);
        b->buffer = nullptr;
        b->pixels = nullptr;
    }

    Buffer* new_buffer(int w, int h);
    Buffer* free_one(int w, int h);
};

namespace {

const wl_callback_listener kFrameListener = {
    [](void* data, wl_callback* cb, uint32_t) {
        auto* s = static_cast<WaylandPresenter::State*>(data);
        wl_callback_destroy(cb);
        s->frame = nullptr;
    },
};

const wl_buffer_listener kBufferListener = {
    [](void* data, wl_buffer*) {
        auto* b = static_cast<WaylandPresenter::State::Buffer*>(data);
        b->busy = false;
    },
};

}  // namespace

WaylandPresenter::State::Buffer* WaylandPresenter::State::new_buffer(int w, int h) {
    auto b = std::make_unique<Buffer>();
    b->w = w;
    b->h = h;
    b->bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    const int fd = memfd_create("ringviewer-picture", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* p = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(b->bytes)) == 0)
        p = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    b->pixels = static_cast<uint32_t*>(p);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(b->bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory
    close(fd);
    wl_buffer_add_listener(b->buffer, &kBufferListener, b.get());
    buffers.push_back(std::move(b));
    return buffers.back().get();
}

// A buffer of w x h the compositor does not hold; buffers of another size
// go (at once, or when released).
WaylandPresenter::State::Buffer* WaylandPresenter::State::free_one(int w, int h) {
    for (auto it = buffers.begin(); it != buffers.end();) {
        Buffer& b = **it;
        if (b.w != w || b.h != h) b.retired = true;
        if (b.retired && !b.busy) {
            free_buffer(&b);
            it = buffers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& b : buffers)
        if (!b->busy && !b->retired) return b.get();
    size_t live = 0;
    for (auto& b : buffers) live += b->retired ? 0 : 1;
    return live < kBuffers ? new_buffer(w, h) : nullptr;
}

std::unique_ptr<WaylandPresenter> WaylandPresenter::open(SDL_Window* window) {
    auto s = std::make_unique<State>();
    s->window = window;
    if (!wayland_handles(window, &s->wl)) return nullptr;
    s->queue = wl_display_create_queue(s->wl.display);
    if (s->queue == nullptr) return nullptr;
    auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(s->wl.display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), s->queue);
    wl_registry* registry = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
            auto* st = static_cast<State*>(data);
            if (st->shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0)
                st->shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, s.get());
    wl_display_roundtrip_queue(s->wl.display, s->queue);
    wl_registry_destroy(registry);
    if (s->shm == nullptr) return nullptr;
    s->surface = static_cast<wl_surface*>(wl_proxy_create_wrapper(s->wl.surface));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s->surface), s->queue);
    return std::unique_ptr<WaylandPresenter>(new WaylandPresenter(std::move(s)));
}

WaylandPresenter::WaylandPresenter(std::unique_ptr<State> state) : s_(std::move(state)) {}

WaylandPresenter::~WaylandPresenter() {
    if (s_ == nullptr) return;
    // Off the surface first: SDL may keep it a moment longer.
    if (wl_display_get_error(s_->wl.display) == 0) {
        wl_surface_attach(s_->wl.surface, nullptr, 0, 0);
        wl_surface_commit(s_->wl.surface);
    }
    for (auto& b : s_->buffers) State::free_buffer(b.get());
    wl_display_flush(s_->wl.display);
}

void WaylandPresenter::output_size(int* w, int* h) const { SDL_GetWindowSizeInPixels(s_->window, w, h); }

bool WaylandPresenter::pending() const { return s_->unsent_whole || s_->unsent.w > 0; }

void WaylandPresenter::present(const ScalePlan& plan, Rect changed, bool whole, const Draw& draw) {
    State& s = *s_;
    if (wl_display_get_error(s.wl.display) != 0 || plan.out_w <= 0 || plan.out_h <= 0) return;
    for (auto& b : s.buffers) {
        b->whole = b->whole || whole;
        b->stale = rect_union(b->stale, changed);
    }
    s.unsent_whole = s.unsent_whole || whole;
    s.unsent = rect_union(s.unsent, changed);
    if (!pending()) return;
    // One buffer a frame of the compositor's, as XWayland sends them: a
    // change meanwhile waits and goes with the next.
    pump(s.wl.display, s.queue, 0);
    if (s.frame != nullptr) return;
    State::Buffer* b = s.free_one(plan.out_w, plan.out_h);
    if (b == nullptr) return;  // all held: sent when one comes back

    const Rect r = plan.picture;
    const size_t pitch = static_cast<size_t>(b->w) * 4;
    uint32_t* picture = b->pixels + static_cast<size_t>(r.y) * b->w + r.x;
    if (b->whole) {
        clear_bars(plan, b->pixels, pitch);
        draw(picture, pitch, {0, 0, r.w, r.h});
    } else if (b->stale.w > 0) {
        const Rect region = picture_region(plan, b->stale);
        if (region.w > 0) draw(picture, pitch, region);
    }
    b->whole = false;
    b->stale = {};

    // What differs from the buffer shown before, with the reach of a filter
    // the compositor scales it with (a buffer scale not the output's).
    Rect damage{0, 0, b->w, b->h};
    if (!s.unsent_whole) {
        const Rect region = picture_region(plan, s.unsent);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(s.window, &ww, &wh);
        const int scale = ww > 0 ? std::max(1, (b->w + ww - 1) / ww) : 1;
        damage = widen_damage({r.x + region.x, r.y + region.y, region.w, region.h}, kFilterReach * scale, b->w, b->h);
    }
    s.unsent = {};
    s.unsent_whole = false;
    wl_surface_attach(s.wl.surface, b->buffer, 0, 0);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(s.wl.surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        wl_surface_damage_buffer(s.wl.surface, damage.x, damage.y, damage.w, damage.h);
    } else {
        wl_surface_damage(s.wl.surface, 0, 0, INT32_MAX, INT32_MAX);  // surface coordinates: all of it
    }
    s.frame = wl_surface_frame(s.surface);
    wl_callback_add_listener(s.frame, &kFrameListener, &s);
    wl_surface_commit(s.wl.surface);
    b->busy = true;
    wl_display_flush(s.wl.display);
}

}  // namespace pc
