// The window's events: keys, the pointer, size changes and full screen, and
// what the host tends to while it waits.
#include "hosts/window/window_impl.h"

#include <algorithm>

#include "hosts/terminal/signals.h"
#include "hosts/window/x11_probe.h"
#include "pc/printable.h"

namespace pc {

namespace {

// How long a display that refused a request may take to close the
// connection, as a server going away does.
constexpr int kRefusedSettleMs = 2000;

}  // namespace

// What the host does whatever it is waiting for: a signal ends the program,
// a recording that ended is finished, the title forgets what was saved.
void WindowHost::Impl::tick() {
    if (pending_signal() != 0) quit = true;
    if (on_wayland && wayland_connection_lost(window)) display_lost();
    // A refused X request, as when XWayland goes with its compositor: the
    // connection's end, or the refusal, said in the program's words.
    if (std::string refused; !x11_errors_settled(kRefusedSettleMs, &refused)) display_end(refused.c_str());
    if (wayland != nullptr && wayland->pending()) present();  // a change that found every buffer held
    tend_recording();
    if (!note.empty() && Clock::now() >= note_until) {
        note.clear();
        show_title();
    }
}

// Desktop full screen. A window manager does it when asked; without one
// nobody acts on the request while SDL takes the display's size as granted,
// so the host covers the display with the borderless window itself.
void WindowHost::Impl::set_full_screen(bool on) {
    if (window == nullptr || on == full) return;
    if (on) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    }
    if (managed) {
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!on) SDL_SetWindowSize(window, windowed.w, windowed.h);
    } else if (on) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &b) != 0) return;
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, b.x, b.y);
        SDL_SetWindowSize(window, b.w, b.h);
    } else {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowed.w, windowed.h);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
    }
    full = on;
    full_update = true;
    present();
}

// Window coordinates (x, y) as fractions of the picture's width and height.
void WindowHost::Impl::picture_fraction(float wx, float wy, float* x, float* y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const Rect r = plan.picture;
    if (ww <= 0 || wh <= 0 || r.w <= 0 || r.h <= 0) {
        *x = *y = -1;  // no picture yet: nowhere in it
        return;
    }
    // The plan is in output pixels, which a high-density screen makes more.
    *x = (wx * static_cast<float>(plan.out_w) / static_cast<float>(ww) - static_cast<float>(r.x)) /
         static_cast<float>(r.w);
    *y = (wy * static_cast<float>(plan.out_h) / static_cast<float>(wh) - static_cast<float>(r.y)) /
         static_cast<float>(r.h);
}

// Mouse and fingers for the pointer; the mouse that SDL makes of a finger is
// left out, as the finger itself comes too.
void WindowHost::Impl::handle_pointer(const SDL_Event& e) {
    float x = 0, y = 0;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            picture_fraction(static_cast<float>(e.button.x), static_cast<float>(e.button.y), &x, &y);
            pointer.down(-1, x, y);
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            picture_fraction(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), &x, &y);
            pointer.move(-1, x, y);
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) pointer.up(-1);
            return;
        case SDL_MOUSEWHEEL: {
            float n = static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) n = -n;
            pointer.wheel(n, (SDL_GetModState() & KMOD_CTRL) != 0);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            picture_fraction(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), &x, &y);
            const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
            if (e.type == SDL_FINGERDOWN)
                pointer.down(id, x, y);
            else
                pointer.move(id, x, y);
            return;
        }
        case SDL_FINGERUP:
            pointer.up(static_cast<int>(e.tfinger.fingerId & 0x7fffffff));
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer.cancel();
            return;
        default:
            return;
    }
}

// The minimum size is only a hint to a window manager: without one, or with
// one that ignores it, a smaller window is set back (in full screen the
// screen's size stands, however small). A manager that makes it small again
// each time (a tiling one) has the last word after a few tries.
void WindowHost::Impl::keep_minimum_size() {
    if (full || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w >= kMinWidth && h >= kMinHeight) {
        set_back = 0;
    } else if (set_back < 3) {
        ++set_back;
        SDL_SetWindowSize(window, std::max(w, kMinWidth), std::max(h, kMinHeight));
    }
}

void WindowHost::Impl::handle(const SDL_Event& e, KeyQueue* queue) {
    // SDL ends the program as a closed window when its Wayland connection fails.
    if (e.type == SDL_QUIT && on_wayland && wayland_connection_lost(window)) display_lost();
    handle_pointer(e);
    switch (keys.feed(e, queue)) {
        case SdlKeys::Action::Quit:
            quit = true;
            return;
        case SdlKeys::Action::PrintScreen:
            if (shown != nullptr) {
                std::string why;
                const std::string file = screenshot(&why);
                if (file.empty()) {
                    std::fprintf(stderr, "%s: could not save a screenshot: %s\n", name.c_str(),
                                 why.c_str());
                    said_not_saved(why);
                } else {
                    std::fprintf(stderr, "saved %s\n", printable(file).c_str());
                    said_saved(file);
                }
            }
            return;
        case SdlKeys::Action::Record:
            if (recorder != nullptr)
                stop_recording();
            else
                start_recording({});
            return;
        case SdlKeys::Action::FullScreen:
            // A window manager may have changed it by its own keys: SDL knows.
            if (managed) full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
            set_full_screen(!full);
            return;
        case SdlKeys::Action::Pause:
        case SdlKeys::Action::Resume:
            show_title();
            return;
        case SdlKeys::Action::Queued:
        case SdlKeys::Action::None:
            break;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) keep_minimum_size();
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        full_update = true;
        present();
    } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        present();  // the texture is written again every present
    }
}

bool WindowHost::poll(KeyQueue* keys, bool wait) {
    Impl& m = *impl_;
    if (!m.video) return !m.quit;  // no window: no keys (text mode reads the terminal)
    // A signal ends the program as closing the window does, held or not;
    // the process ends by it once the program is out (signals.h).
    m.tick();
    SDL_Event e;
    while (!m.quit && SDL_PollEvent(&e)) m.handle(e, keys);
    // A step of a wait, held or for a key: the pointer gives nothing then.
    auto idle = [&] {
        SDL_Delay(5);
        m.tick();
        while (!m.quit && SDL_PollEvent(&e)) m.handle(e, keys);
        m.pointer.frame(keys, true);
    };
    // Held by Pause: the program stops here until the next key.
    while (!m.quit && m.keys.held()) idle();
    // A poll that does not wait is a frame of the program's loop.
    m.pointer.frame(keys, wait);
    // Waiting looks for events every 5 ms: the window stays live, and the
    // core sleeps in between. Not SDL_WaitEventTimeout: when an event ends
    // its wait, SDL sends a wake-up to the window over a second connection,
    // and if that event closed the window, the server may get the wake-up
    // after the window is gone and the X error ends the program with 1.
    while (wait && !m.quit && keys->empty()) idle();
    return !m.quit;
}

}  // namespace pc
