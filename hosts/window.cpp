// The desktop host: the visual page in an SDL2 window with the look of a 4:3
// monitor, paced by a clock at the emulated refresh, keys through SdlKeys.
#include "window.h"

#include "pixels.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "graphics.h"
#include "png_file.h"
#include "signals.h"
#include "window_keys.h"
#include "terminal.h"
#include "x11_probe.h"

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;

// How long a display may take to answer a new connection: a live one,
// even across a slow network, takes well under a second.
constexpr int kDisplayAnswerMs = 5000;

// The picture's place in a window of w x h output pixels: the largest 4:3
// rectangle, centred, the rest black bars.
SDL_Rect picture_rect(int w, int h) {
    SDL_Rect r;
    if (w * 3 > h * 4) {
        r.h = h;
        r.w = h * 4 / 3;
    } else {
        r.w = w;
        r.h = w * 3 / 4;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

}  // namespace

struct WindowHost::Impl {
    std::string name;
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool video = false;
    bool quit = false;

    SdlKeys keys;

    // What the window shows: pages live as long as the program does.
    const Page* shown = nullptr;
    uint32_t rgb[16] = {};

    int windowed_w = 640, windowed_h = 480;  // the size to go back to from full screen

    Clock::duration period{};
    Clock::time_point next{};

    void upload();
    void present();
    void handle(const SDL_Event& e, KeyQueue* queue);
};

// The shown page into the texture.
void WindowHost::Impl::upload() {
    if (texture == nullptr || shown == nullptr) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    page_to_pixels(*shown, rgb, static_cast<uint32_t*>(pixels), static_cast<size_t>(pitch));
    SDL_UnlockTexture(texture);
}

void WindowHost::Impl::present() {
    if (renderer == nullptr) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (shown != nullptr && w > 0 && h > 0) {
        const SDL_Rect dst = picture_rect(w, h);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
}

void WindowHost::Impl::handle(const SDL_Event& e, KeyQueue* queue) {
    switch (keys.feed(e, queue)) {
        case SdlKeys::Action::Quit:
            quit = true;
            return;
        case SdlKeys::Action::PrintScreen:
            if (shown != nullptr) {
                std::string why;
                const std::string file = save_screenshot(name.c_str(), *shown, rgb, &why);
                if (file.empty())
                    std::fprintf(stderr, "%s: could not save a screenshot: %s\n", name.c_str(),
                                 why.c_str());
                else
                    std::fprintf(stderr, "saved %s\n", file.c_str());
            }
            return;
        case SdlKeys::Action::FullScreen: {
            const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            if (!full) {
                SDL_GetWindowSize(window, &windowed_w, &windowed_h);
                SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else {
                SDL_SetWindowFullscreen(window, 0);
                // Without a window manager SDL keeps believing in the full
                // screen size; the size is set back explicitly.
                SDL_SetWindowSize(window, windowed_w, windowed_h);
            }
            present();
            return;
        }
        case SdlKeys::Action::Queued:
        case SdlKeys::Action::None:
            break;
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        present();
    } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        upload();  // the texture's contents may be gone
        present();
    }
}

WindowHost::WindowHost(const char* program_name, const WindowOptions& options)
    : impl_(std::make_unique<Impl>()) {
    impl_->name = program_name;
    impl_->options = options;
    install_signal_handlers();
}

WindowHost::~WindowHost() {
    close_display();
    SDL_Quit();
}

int WindowHost::open_display(int refresh_hz) {
    Impl& m = *impl_;
    close_display();
    SDL_SetMainReady();
    // Ctrl+C in the terminal ends the program as a signal does, not as a
    // closed window; the terminal code restores the terminal on the way.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Crisp pixels unless the user's environment asks otherwise.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Only a desktop counts as a display: without one, SDL would go on to try
    // the console's own drivers, which can hang on a machine without them.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
        const char* driver = std::getenv("DISPLAY") != nullptr           ? "x11"
                             : std::getenv("WAYLAND_DISPLAY") != nullptr ? "wayland"
                                                                         : nullptr;
        if (driver == nullptr) return grNoDisplay;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    }
    // Without a GPU, Mesa's software renderer starts a thread per core for
    // a window that shows 640 x 350 pixels; two do it in time at a quarter
    // less CPU (measured under Xvfb). A user's own setting is kept.
    setenv("LP_NUM_THREADS", "2", 0);
    // A dead or stuck X server takes the connection and never answers, and
    // Xlib would wait for it for good: it is asked first, with a bound.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if ((chosen == nullptr || std::strcmp(chosen, "x11") == 0) && std::getenv("DISPLAY") != nullptr &&
        !x11_display_answers(nullptr, kDisplayAnswerMs)) {
        std::fprintf(stderr, "%s: the X display %s does not answer\n", m.name.c_str(), std::getenv("DISPLAY"));
        return grNoDisplay;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return grNoDisplay;
    m.video = true;

    // 350 lines shown 4:3: 960 x 720 when the desktop has room, else 640 x 480.
    int w = 640, h = 480;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 1000 && usable.h >= 780) {
        w = 960;
        h = 720;
    }
    m.window = SDL_CreateWindow(m.name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // No vsync: displays without a real one (Xvfb reports 0 Hz) pace presents
    // at some rate of their own, which would fight the emulated 70 / 60 Hz;
    // wait_refresh keeps that clock itself.
    if (m.window != nullptr) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED);
    if (m.window != nullptr && m.renderer == nullptr)
        m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (m.renderer != nullptr)
        m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      kPageWidth, kPageHeight);
    if (m.texture == nullptr) {
        close_display();
        return grNoDisplay;
    }
    SDL_StartTextInput();
    // The X events themselves, for the modifiers held at each key press.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

    m.quit = false;
    m.shown = nullptr;
    if (m.options.refresh_hz >= 0) refresh_hz = m.options.refresh_hz;
    m.period = refresh_hz > 0 ? std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(1.0 / refresh_hz))
                              : Clock::duration::zero();
    m.next = Clock::now();
    m.present();
    defer_signals(true);  // from now on a signal ends the program through poll
    return 0;
}

void WindowHost::close_display() {
    Impl& m = *impl_;
    if (m.texture != nullptr) SDL_DestroyTexture(m.texture);
    if (m.renderer != nullptr) SDL_DestroyRenderer(m.renderer);
    if (m.window != nullptr) SDL_DestroyWindow(m.window);
    m.texture = nullptr;
    m.renderer = nullptr;
    m.window = nullptr;
    m.shown = nullptr;
    if (m.video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m.video = false;
    defer_signals(false);
}

void WindowHost::show(const Page& page, const uint32_t rgb[16]) {
    Impl& m = *impl_;
    if (m.texture == nullptr) return;
    for (int i = 0; i < 16; ++i) m.rgb[i] = rgb[i] & 0xFFFFFF;
    m.shown = &page;
    m.upload();
    m.present();
}

void WindowHost::wait_refresh() {
    Impl& m = *impl_;
    if (m.period == Clock::duration::zero()) return;
    const Clock::time_point now = Clock::now();
    const Clock::time_point due = m.next + m.period;
    if (now > due + m.period) {
        m.next = now;  // fell behind by more than a frame: start the beat again
        return;
    }
    std::this_thread::sleep_until(due);
    m.next = due;
}

bool WindowHost::poll(KeyQueue* keys, bool wait) {
    Impl& m = *impl_;
    if (!m.video) return !m.quit;  // no window: no keys (text mode reads the terminal)
    // A signal ends the program as closing the window does; the process
    // ends by it once the program is out (signals.h).
    if (pending_signal() != 0) m.quit = true;
    SDL_Event e;
    while (!m.quit && SDL_PollEvent(&e)) m.handle(e, keys);
    // Waiting looks for events every 5 ms: the window stays live, and the
    // core sleeps in between. Not SDL_WaitEventTimeout: when an event ends
    // its wait, SDL sends a wake-up to the window over a second connection,
    // and if that event closed the window, the server may get the wake-up
    // after the window is gone and the X error ends the program with 1.
    while (wait && !m.quit && keys->empty()) {
        SDL_Delay(5);
        if (pending_signal() != 0) m.quit = true;
        while (!m.quit && SDL_PollEvent(&e)) m.handle(e, keys);
    }
    return !m.quit;
}

void WindowHost::text_write(const char* s, size_t n) {
    terminal_write(s, n);
}

int WindowHost::text_getch() {
    return terminal_getch();
}

int WindowHost::text_getc() {
    return terminal_getc();
}

void WindowHost::text_restore() {
    terminal_restore();
}

}  // namespace pc
