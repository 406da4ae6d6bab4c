// Opening the display and the window, and closing them; the host's life.
#include "hosts/window/window_impl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "hosts/terminal/signals.h"
#include "hosts/terminal/terminal.h"
#include "hosts/window/x11_desktop.h"
#include "hosts/window/x11_probe.h"
#include "pc/graphics.h"
#include "pc/printable.h"

namespace pc {

namespace {

// How long a display may take to answer a new connection: a live one,
// even across a slow network, takes well under a second.
constexpr int kDisplayAnswerMs = 5000;

// 350 lines shown 4:3: the size asked for within the desktop's room, else
// 960 x 720 when it has room, else 640 x 480 (window_size.h).
void window_size(const char* name, const WindowOptions& o, int* w, int* h) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    const WindowSize size = window_size_for(o.width, o.height, usable.w, usable.h);
    if (size.fitted)
        std::fprintf(stderr, "%s: a window of %dx%d does not fit the screen (%dx%d free): %dx%d instead\n", name,
                     o.width, o.height, usable.w, usable.h, size.w, size.h);
    *w = size.w;
    *h = size.h;
}

// SDL's settings for every display, before it starts.
void set_hints() {
    SDL_SetMainReady();
    // Ctrl+C in the terminal ends the program as a signal does, not as a
    // closed window; the terminal code restores the terminal on the way.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Crisp pixels unless the user's environment asks otherwise.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
}

}  // namespace

WindowHost::Impl* WindowHost::Impl::current = nullptr;

// The connection to the display is gone (or the X server refused a request
// of SDL's: Xlib's own end): nothing more can be shown; the recording is
// finished, and the program ends as a display error does.
void WindowHost::Impl::display_lost() { display_end(nullptr); }

void WindowHost::Impl::display_end(const char* refused) {
    static bool once = false;
    if (!once && current != nullptr) {
        once = true;
        const char* display = std::getenv(current->on_wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
        if (current->on_wayland && display == nullptr) display = "wayland-0";
        const std::string shown = printable(display != nullptr ? display : "");
        if (refused != nullptr)
            std::fprintf(stderr, "%s: the X display %s refused a request: %s\n", current->name.c_str(),
                         shown.c_str(), refused);
        else
            std::fprintf(stderr, "%s: the connection to the %s display %s was lost\n", current->name.c_str(),
                         current->on_wayland ? "Wayland" : "X", shown.c_str());
        current->window = nullptr;  // nothing more goes to the display
        current->stop_recording();
    }
    std::fflush(nullptr);
    end_by_pending_signal();  // a signal was on its way: its status
    terminal_restore();
    _exit(1);
}

void WindowHost::Impl::set_icon() {
    if (icon == nullptr || icon_size <= 0) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon), icon_size, icon_size,
                                                        32, icon_size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

bool WindowHost::Impl::open_renderer() {
    // No vsync: displays without a real one (Xvfb reports 0 Hz) pace presents
    // at some rate of their own, which would fight the emulated 70 / 60 Hz;
    // wait_refresh keeps that clock itself.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer != nullptr;
}

// Only a desktop counts as a display: without one, SDL would go on to try
// the console's own drivers, which can hang on a machine without them.
// A Wayland desktop natively when it can take keys, else its X server
// (XWayland); SDL's own Wayland start-up crashes on one without a seat.
// The driver, or null (and why, said) when there is no display to use.
const char* WindowHost::Impl::pick_driver() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool x11 = std::getenv("DISPLAY") != nullptr;
    const bool try_wayland = asked != nullptr ? std::strcmp(asked, "wayland") == 0
                                              : std::getenv("WAYLAND_DISPLAY") != nullptr;
    const WaylandAnswer answer = try_wayland ? wayland_display_answers(kDisplayAnswerMs) : WaylandAnswer::Unreachable;
    const char* driver = asked;
    if (asked == nullptr) {
        driver = try_wayland && (answer == WaylandAnswer::Usable || !x11) ? "wayland" : x11 ? "x11" : nullptr;
        if (driver == nullptr) return nullptr;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    }
    if (std::strcmp(driver, "wayland") == 0 && answer != WaylandAnswer::Usable) {
        const char* display = std::getenv("WAYLAND_DISPLAY") != nullptr ? std::getenv("WAYLAND_DISPLAY") : "wayland-0";
        std::fprintf(stderr,
                     answer == WaylandAnswer::NoSeat ? "%s: the Wayland display %s has no seat: no keyboard or pointer to use\n"
                                                     : "%s: the Wayland display %s cannot be reached\n",
                     name.c_str(), printable(display).c_str());
        return nullptr;
    }
    return driver;
}

// A dead or stuck X server takes the connection and never answers, and
// Xlib would wait for it for good: it is asked first, with a bound.
bool WindowHost::Impl::x11_answers(const char* driver) {
    if (std::strcmp(driver, "x11") != 0 || std::getenv("DISPLAY") == nullptr) return true;
    switch (x11_display_answers(nullptr, kDisplayAnswerMs)) {
        case DisplayAnswer::Opened:
            break;
        case DisplayAnswer::Refused:
            unheard = true;
            return false;  // Xlib said why; SDL would only ask and say it again
        case DisplayAnswer::Silent:
            std::fprintf(stderr, "%s: the X display %s does not answer\n", name.c_str(),
                         printable(std::getenv("DISPLAY")).c_str());
            unheard = true;
            return false;
    }
    return true;
}

bool WindowHost::Impl::start_video() {
    // The window's surface drawn by the CPU, not through a GPU-backed
    // renderer (27.8 ms a frame instead of 2.6 under Xvfb). SDL reads this
    // once, at the first surface; the user's own setting wins over ours.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    video = true;
    // A display that goes away ends the program here, not inside Xlib: the
    // recording finished first.
    current = this;
    on_x11_connection_lost(display_lost);
    return true;
}

// The window, hidden, and what presents into it; false when either fails.
bool WindowHost::Impl::make_window() {
    int w = 0, h = 0;
    window_size(name.c_str(), options, &w, &h);
    // Placement is the window manager's; shown once it has its place.
    window = SDL_CreateWindow(title().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    // Our scaler into the window's surface costs a tenth of SDL's OpenGL
    // renderer without a GPU (under Xvfb); X11 gives the surface cheaply, and
    // on Wayland, where SDL has no surface of its own, the scaler draws into
    // shared memory of ours. SDL's renderer is the fallback.
    const char* driver = SDL_GetCurrentVideoDriver();
    on_wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
    const bool ours = options.presenter == Presenter::Surface || options.presenter == Presenter::Auto;
    if (window != nullptr && on_wayland && ours) wayland = WaylandPresenter::open(window);
    use_surface = wayland == nullptr &&
                  (options.presenter == Presenter::Surface ||
                   (options.presenter == Presenter::Auto && driver != nullptr && std::strcmp(driver, "x11") == 0));
    plan = ScalePlan{};
    surface = nullptr;
    full_update = true;
    if (window != nullptr && use_surface && SDL_GetWindowSurface(window) == nullptr) use_surface = false;
    return window != nullptr && (wayland != nullptr || use_surface || open_renderer());
}

void WindowHost::Impl::place_and_show() {
    SDL_SetWindowMinimumSize(window, kMinWidth, kMinHeight);
    SDL_StartTextInput();
    // The X events themselves, for the modifiers held at each key press.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // SDL centres every window and marks the place as the user's, so
    // several viewers would open exactly on top of each other: a window
    // manager is left to place it, and without one the host puts it where it
    // covers no other. Both before it is shown, and after the renderer is
    // made, which may make the window anew.
    set_icon();
    managed = has_window_manager(window);
    SDL_Rect bounds;
    int x = 0, y = 0;
    if (managed)
        leave_place_to_manager(window);
    else if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && free_place(window, bounds, &x, &y))
        SDL_SetWindowPosition(window, x, y);
    SDL_ShowWindow(window);
    opened = true;
}

void WindowHost::Impl::start_beat(int refresh_hz) {
    quit = false;
    shown = nullptr;
    if (options.refresh_hz >= 0) refresh_hz = options.refresh_hz;
    period = refresh_hz > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refresh_hz))
                            : Clock::duration::zero();
    // The beat starts due: the first flip shows at once instead of a whole
    // refresh after the window opened (the programs flip a blank page first).
    next = Clock::now() - period;
}

WindowHost::WindowHost(const char* program_name, const WindowOptions& options)
    : impl_(std::make_unique<Impl>()) {
    impl_->name = program_name;
    impl_->options = options;
    install_signal_handlers();
}

void WindowHost::set_pointer_keys(PointerKeys keys) { impl_->pointer.set_keys(keys); }

void WindowHost::set_icon(const uint32_t* argb, int size) {
    impl_->icon = argb;
    impl_->icon_size = size;
}

WindowHost::~WindowHost() {
    close_display();
    SDL_Quit();
    // The --record file, made for a window that never opened: nothing to keep.
    if (impl_->options.record_fd >= 0) {
        close(impl_->options.record_fd);
        unlink(impl_->options.record_path.c_str());
    }
}

int WindowHost::open_display(int refresh_hz) {
    Impl& m = *impl_;
    close_display();
    set_hints();
    const char* driver = m.pick_driver();
    if (driver == nullptr) return grNoDisplay;
    // Without a GPU, Mesa's software renderer starts a thread per core for
    // a window that shows 640 x 350 pixels; two do it in time at a quarter
    // less CPU (measured under Xvfb). A user's own setting is kept.
    setenv("LP_NUM_THREADS", "2", 0);
    if (!m.x11_answers(driver) || !m.start_video()) return grNoDisplay;
    if (!m.make_window()) {
        close_display();
        return grNoDisplay;
    }
    m.place_and_show();
    m.start_beat(refresh_hz);
    m.full = false;
    if (m.options.full_screen) m.set_full_screen(true);
    m.present();
    defer_signals(true);  // from now on a signal ends the program through poll
    if (!m.options.record_path.empty() && !m.recorded_from_options) {
        m.recorded_from_options = true;  // one file, even if graphics open again
        m.start_recording(m.options.record_path);
    }
    return 0;
}

void WindowHost::close_display() {
    Impl& m = *impl_;
    m.stop_recording();  // every way out of graphics ends here: q, a closed window, a signal
    m.wayland.reset();
    if (m.texture != nullptr) SDL_DestroyTexture(m.texture);
    if (m.renderer != nullptr) SDL_DestroyRenderer(m.renderer);
    if (m.window != nullptr) SDL_DestroyWindow(m.window);
    m.texture = nullptr;
    m.texture_w = m.texture_h = 0;
    m.renderer = nullptr;
    m.surface = nullptr;
    m.window = nullptr;
    m.shown = nullptr;
    if (m.video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m.video = false;
    if (Impl::current == &m) Impl::current = nullptr;
    defer_signals(false);
}

}  // namespace pc
