// The desktop host: the visual page in an SDL2 window with the look of a 4:3
// monitor, paced by a clock at the emulated refresh, keys through SdlKeys.
#include "hosts/window/window.h"

#include "hosts/scaler/scaler.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "hosts/cli/user_folders.h"
#include "hosts/files/gif_recorder.h"
#include "hosts/files/numbered_file.h"
#include "hosts/files/png_file.h"
#include "hosts/terminal/signals.h"
#include "hosts/terminal/terminal.h"
#include "hosts/window/message_box.h"
#include "hosts/window/wayland_presenter.h"
#include "hosts/window/window_keys.h"
#include "hosts/window/window_size.h"
#include "hosts/window/x11_desktop.h"
#include "hosts/window/x11_probe.h"
#include "pc/graphics.h"
#include "pc/printable.h"

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;

// How long a display may take to answer a new connection: a live one,
// even across a slow network, takes well under a second.
constexpr int kDisplayAnswerMs = 5000;

// How long a display that refused a request may take to close the
// connection, as a server going away does.
constexpr int kRefusedSettleMs = 2000;

constexpr int kMinWidth = kMinWindowWidth, kMinHeight = kMinWindowHeight;

// How long the title says what was saved, or that it was not.
constexpr std::chrono::seconds kSavedShown{4};

// How much of the reason a file was not saved the title holds.
constexpr size_t kTitleReason = 100;

// Formats our 0xAARRGGBB words can be written into as they are.
bool direct_format(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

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

}  // namespace

struct WindowHost::Impl {
    std::string name;
    WindowOptions options;
    SDL_Window* window = nullptr;
    bool video = false;
    bool quit = false;

    // Our scaler into the window's surface, or into a texture of the
    // picture's size that SDL's renderer copies 1:1.
    bool use_surface = false;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_w = 0, texture_h = 0;
    SDL_Surface* surface = nullptr;  // the one the plan was made for; SDL owns it
    std::vector<uint32_t> convert;   // for a surface of another pixel format
    ScalePlan plan;
    bool full_update = true;  // the whole output, bars included, after a size change or an expose
    PageChanges changes;      // what a present has to draw again
    std::unique_ptr<WaylandPresenter> wayland;  // our scaler into buffers of our own, natively on Wayland
    bool on_wayland = false;                    // SDL's Wayland driver

    SdlKeys keys;
    Pointer pointer;

    // What the window shows: pages live as long as the program does.
    const Page* shown = nullptr;
    uint32_t rgb[16] = {};

    const uint32_t* icon = nullptr;  // 0xAARRGGBB, icon_size x icon_size
    int icon_size = 0;

    bool managed = true;  // a window manager runs (see x11_desktop.h)
    bool full = false;
    SDL_Rect windowed = {0, 0, 640, 480};  // where to go back to from full screen

    Clock::duration period{};
    Clock::time_point next{};

    std::unique_ptr<GifRecorder> recorder;
    bool recorded_from_options = false;

    static Impl* current;  // the host whose display is open
    [[noreturn]] static void display_lost();
    [[noreturn]] static void display_end(const char* refused);

    std::string note;  // "saved NAME" or "not saved: why", for the title until note_until
    Clock::time_point note_until{};

    // What the program wrote in text mode, for a message window when there
    // is no terminal to read it (message_box.h).
    std::string told;
    bool opened = false;   // a window was open in this run
    bool unheard = false;  // the X display refused or did not answer: no message window there either
    int set_back = 0;      // times in a row the window was made smaller than the minimum

    bool open_renderer();
    void present();
    void present_surface();
    void present_renderer();
    void present_wayland();
    void picture_into(uint32_t* dst, size_t pitch, Rect region);
    std::string screenshot(std::string* why);
    void handle(const SDL_Event& e, KeyQueue* queue);
    void handle_pointer(const SDL_Event& e);
    void picture_fraction(float wx, float wy, float* x, float* y) const;
    void set_full_screen(bool on);
    void set_icon();
    void start_recording(const std::string& path);
    void stop_recording();
    void tend_recording();
    std::string file_prefix(std::string* why) const;
    void said_saved(const std::string& file);
    void said_not_saved(const std::string& why);
    void keep_minimum_size();
    void tick();
    std::string title() const;
    void show_title();
};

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

// The program's name, and what it is doing besides.
std::string WindowHost::Impl::title() const {
    std::string t = name;
    if (recorder != nullptr) t += " - recording";
    if (keys.held()) t += " - paused (press a key)";
    if (!note.empty()) t += " - " + note;
    return t;
}

void WindowHost::Impl::set_icon() {
    if (icon == nullptr || icon_size <= 0) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon), icon_size, icon_size,
                                                        32, icon_size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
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

namespace {

// A recording's clock: the steady clock, in seconds.
double now_seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

}  // namespace

// Where numbered files go: the program's name, behind the save folder,
// which is made when first needed. Empty, with the reason, when it cannot be.
std::string WindowHost::Impl::file_prefix(std::string* why) const {
    if (options.save_folder.empty()) return name;
    if (!make_folders(options.save_folder)) {
        *why = "cannot make the folder " + printable(options.save_folder) + ": " + std::strerror(errno);
        return {};
    }
    return options.save_folder + "/" + name;
}

// The file's name in the title for a moment.
void WindowHost::Impl::said_saved(const std::string& file) {
    const size_t slash = file.rfind('/');
    note = "saved " + printable(slash == std::string::npos ? file : file.substr(slash + 1));
    note_until = Clock::now() + kSavedShown;
    show_title();
}

// The same for a file that could not be saved, which a menu user would
// otherwise never learn of.
void WindowHost::Impl::said_not_saved(const std::string& why) {
    note = "not saved: " + printable(why, kTitleReason);
    note_until = Clock::now() + kSavedShown;
    show_title();
}

// Into path, or the first free <program>-NNNN.gif when it is empty; never
// over an existing file. The file of --record was made before the window.
void WindowHost::Impl::start_recording(const std::string& path) {
    std::string file = path, why;
    int fd = -1;
    if (!path.empty() && path == options.record_path && options.record_fd >= 0) {
        fd = options.record_fd;
        options.record_fd = -1;
    } else if (!path.empty()) {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    } else if (const std::string prefix = file_prefix(&why); !prefix.empty()) {
        fd = create_numbered_file(prefix.c_str(), "gif", &file);
    } else {
        std::fprintf(stderr, "%s: could not start a recording: %s\n", name.c_str(), why.c_str());
        said_not_saved(why);
        return;
    }
    if (fd < 0) {
        const int e = errno;
        std::fprintf(stderr, "%s: could not start a recording%s%s: %s\n", name.c_str(),
                     path.empty() ? "" : " into ", printable(path).c_str(), std::strerror(e));
        said_not_saved(std::strerror(e));
        return;
    }
    recorder = std::make_unique<GifRecorder>(fd, file, options.record_limit);
    std::fprintf(stderr, "recording %s\n", printable(file).c_str());
    if (shown != nullptr) recorder->frame(*shown, rgb, now_seconds());  // what is on view now
    show_title();
}

// Finishes the file and says what it holds.
void WindowHost::Impl::stop_recording() {
    if (recorder == nullptr) return;
    const RecordSummary summary = recorder->stop(now_seconds());
    recorder.reset();
    std::fprintf(stderr, "%s\n", describe(summary).c_str());
    if (summary.ok()) {
        said_saved(summary.path);
        return;
    }
    said_not_saved(summary.stopped_by.empty() ? "the recording failed" : summary.stopped_by);
}

// Between pages: a recording that stopped by itself (full disk, size limit)
// is finished and said; otherwise the page on view is still on view now.
void WindowHost::Impl::tend_recording() {
    if (recorder == nullptr) return;
    if (recorder->ended())
        stop_recording();
    else
        recorder->hold(now_seconds());
}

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

void WindowHost::Impl::show_title() {
    if (window == nullptr) return;
    SDL_SetWindowTitle(window, title().c_str());
}

bool WindowHost::Impl::open_renderer() {
    // No vsync: displays without a real one (Xvfb reports 0 Hz) pace presents
    // at some rate of their own, which would fight the emulated 70 / 60 Hz;
    // wait_refresh keeps that clock itself.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer != nullptr;
}

// The picture (black before the first page) within region, into a picture at
// dst of the plan's picture size.
void WindowHost::Impl::picture_into(uint32_t* dst, size_t pitch, Rect region) {
    if (shown != nullptr) {
        scale_region(plan, *shown, rgb, dst, pitch, region);
        return;
    }
    auto* row = reinterpret_cast<uint8_t*>(dst);
    for (int y = 0; y < plan.picture.h; ++y, row += pitch)
        std::fill_n(reinterpret_cast<uint32_t*>(row), plan.picture.w, 0xFF000000u);
}

// A screenshot of the kind the options ask for; the file's name, or empty.
// The window's kind is the picture the scaler makes for the window's
// present size, whichever presenter shows it.
std::string WindowHost::Impl::screenshot(std::string* why) {
    if (shown == nullptr) return {};
    const std::string prefix = file_prefix(why);
    if (prefix.empty()) return {};
    if (options.shot == ShotKind::Page) return save_screenshot(prefix.c_str(), *shown, rgb, why);
    const Rect r = plan.picture;
    if (r.w <= 0 || r.h <= 0) {
        *why = "the window shows no picture";
        return {};
    }
    std::vector<uint32_t> px(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
    scale_picture(plan, *shown, rgb, px.data(), static_cast<size_t>(r.w) * 4);
    return save_picture(prefix.c_str(), r.w, r.h, px.data(), why);
}

void WindowHost::Impl::present() {
    if (wayland != nullptr)
        present_wayland();
    else if (use_surface)
        present_surface();
    else
        present_renderer();
}

// The buffers follow the window's size in pixels; each is brought up to date
// by the presenter from the page changes it is told.
void WindowHost::Impl::present_wayland() {
    int w = 0, h = 0;
    wayland->output_size(&w, &h);
    if (w != plan.out_w || h != plan.out_h) {
        plan = make_scale_plan(options.filter, w, h);
        full_update = true;
    }
    const Rect changed = shown != nullptr ? changes.next(*shown, rgb) : Rect{};
    wayland->present(plan, changed, full_update || shown == nullptr,
                     [this](uint32_t* dst, size_t pitch, Rect region) { picture_into(dst, pitch, region); });
    full_update = false;
}

// The surface is fetched every frame: after a size change SDL frees it, and
// the picture must follow the size the surface really has.
void WindowHost::Impl::present_surface() {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (s == nullptr) return;
    if (s != surface || s->w != plan.out_w || s->h != plan.out_h) {
        plan = make_scale_plan(options.filter, s->w, s->h);
        surface = s;
        full_update = true;
    }
    const bool direct = direct_format(s->format->format);
    // The X server keeps what the window shows: only the part of the picture
    // that shows pixels changed since the last present is drawn and sent.
    const Rect r = plan.picture;
    const bool whole = full_update || !direct || shown == nullptr;
    Rect region{0, 0, r.w, r.h};
    if (shown != nullptr) {
        const Rect changed = changes.next(*shown, rgb);
        if (!whole) region = picture_region(plan, changed);
    }
    if (!whole && region.w <= 0) return;  // the same page: nothing to send
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
        full_update = true;  // what changed was not drawn
        return;
    }
    uint32_t* out = static_cast<uint32_t*>(s->pixels);
    size_t pitch = static_cast<size_t>(s->pitch);
    if (!direct) {  // rare (a 16-bit display): scale beside it, then convert
        convert.resize(static_cast<size_t>(s->w) * s->h);
        out = convert.data();
        pitch = static_cast<size_t>(s->w) * 4;
    }
    if (whole) clear_bars(plan, out, pitch);
    picture_into(reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + r.y * pitch) + r.x, pitch, region);
    if (!direct)
        SDL_ConvertPixels(s->w, s->h, SDL_PIXELFORMAT_ARGB8888, out, static_cast<int>(pitch), s->format->format,
                          s->pixels, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    // With the filter's reach: a compositor that scales the window (XWayland
    // at 200 %) mixes these pixels into their neighbours and repaints only
    // what it is told.
    const Rect sent_rect = widen_damage({r.x + region.x, r.y + region.y, region.w, region.h}, kFilterReach, s->w, s->h);
    const SDL_Rect rect{sent_rect.x, sent_rect.y, sent_rect.w, sent_rect.h};
    const int sent = full_update ? SDL_UpdateWindowSurface(window) : SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    full_update = sent != 0;  // a surface gone stale in between: all of it again next time
}

void WindowHost::Impl::present_renderer() {
    if (renderer == nullptr) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (w != plan.out_w || h != plan.out_h) plan = make_scale_plan(options.filter, w, h);
    const Rect r = plan.picture;
    if (texture == nullptr || texture_w != r.w || texture_h != r.h) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        texture = r.w > 0 ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h)
                          : nullptr;
        texture_w = r.w;
        texture_h = r.h;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    void* pixels = nullptr;
    int pitch = 0;
    if (texture != nullptr && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        picture_into(static_cast<uint32_t*>(pixels), static_cast<size_t>(pitch), {0, 0, r.w, r.h});
        SDL_UnlockTexture(texture);
        const SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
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
    SDL_SetMainReady();
    // Ctrl+C in the terminal ends the program as a signal does, not as a
    // closed window; the terminal code restores the terminal on the way.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Crisp pixels unless the user's environment asks otherwise.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Only a desktop counts as a display: without one, SDL would go on to try
    // the console's own drivers, which can hang on a machine without them.
    // A Wayland desktop natively when it can take keys, else its X server
    // (XWayland); SDL's own Wayland start-up crashes on one without a seat.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool x11 = std::getenv("DISPLAY") != nullptr;
    const bool try_wayland = asked != nullptr ? std::strcmp(asked, "wayland") == 0
                                              : std::getenv("WAYLAND_DISPLAY") != nullptr;
    const WaylandAnswer answer = try_wayland ? wayland_display_answers(kDisplayAnswerMs) : WaylandAnswer::Unreachable;
    const char* driver = asked;
    if (asked == nullptr) {
        driver = try_wayland && (answer == WaylandAnswer::Usable || !x11) ? "wayland" : x11 ? "x11" : nullptr;
        if (driver == nullptr) return grNoDisplay;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    }
    if (std::strcmp(driver, "wayland") == 0 && answer != WaylandAnswer::Usable) {
        const char* display = std::getenv("WAYLAND_DISPLAY") != nullptr ? std::getenv("WAYLAND_DISPLAY") : "wayland-0";
        std::fprintf(stderr,
                     answer == WaylandAnswer::NoSeat ? "%s: the Wayland display %s has no seat: no keyboard or pointer to use\n"
                                                     : "%s: the Wayland display %s cannot be reached\n",
                     m.name.c_str(), printable(display).c_str());
        return grNoDisplay;
    }
    // Without a GPU, Mesa's software renderer starts a thread per core for
    // a window that shows 640 x 350 pixels; two do it in time at a quarter
    // less CPU (measured under Xvfb). A user's own setting is kept.
    setenv("LP_NUM_THREADS", "2", 0);
    // A dead or stuck X server takes the connection and never answers, and
    // Xlib would wait for it for good: it is asked first, with a bound.
    if (std::strcmp(driver, "x11") == 0 && x11) {
        switch (x11_display_answers(nullptr, kDisplayAnswerMs)) {
            case DisplayAnswer::Opened:
                break;
            case DisplayAnswer::Refused:
                m.unheard = true;
                return grNoDisplay;  // Xlib said why; SDL would only ask and say it again
            case DisplayAnswer::Silent:
                std::fprintf(stderr, "%s: the X display %s does not answer\n", m.name.c_str(),
                             printable(std::getenv("DISPLAY")).c_str());
                m.unheard = true;
                return grNoDisplay;
        }
    }
    // The window's surface drawn by the CPU, not through a GPU-backed
    // renderer (27.8 ms a frame instead of 2.6 under Xvfb). SDL reads this
    // once, at the first surface; the user's own setting wins over ours.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return grNoDisplay;
    m.video = true;
    // A display that goes away ends the program here, not inside Xlib: the
    // recording finished first.
    Impl::current = &m;
    on_x11_connection_lost(Impl::display_lost);

    int w = 0, h = 0;
    window_size(m.name.c_str(), m.options, &w, &h);
    // Placement is the window manager's; shown once it has its place.
    m.window = SDL_CreateWindow(m.title().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    // Our scaler into the window's surface costs a tenth of SDL's OpenGL
    // renderer without a GPU (under Xvfb); X11 gives the surface cheaply, and
    // on Wayland, where SDL has no surface of its own, the scaler draws into
    // shared memory of ours. SDL's renderer is the fallback.
    const char* current = SDL_GetCurrentVideoDriver();
    m.on_wayland = current != nullptr && std::strcmp(current, "wayland") == 0;
    const bool ours = m.options.presenter == Presenter::Surface || m.options.presenter == Presenter::Auto;
    if (m.window != nullptr && m.on_wayland && ours) m.wayland = WaylandPresenter::open(m.window);
    m.use_surface = m.wayland == nullptr &&
                    (m.options.presenter == Presenter::Surface ||
                     (m.options.presenter == Presenter::Auto && current != nullptr && std::strcmp(current, "x11") == 0));
    m.plan = ScalePlan{};
    m.surface = nullptr;
    m.full_update = true;
    if (m.window != nullptr && m.use_surface && SDL_GetWindowSurface(m.window) == nullptr) m.use_surface = false;
    if (m.window == nullptr || (m.wayland == nullptr && !m.use_surface && !m.open_renderer())) {
        close_display();
        return grNoDisplay;
    }
    SDL_SetWindowMinimumSize(m.window, kMinWidth, kMinHeight);
    SDL_StartTextInput();
    // The X events themselves, for the modifiers held at each key press.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // SDL centres every window and marks the place as the user's, so
    // several viewers would open exactly on top of each other: a window
    // manager is left to place it, and without one the host puts it where it
    // covers no other. Both before it is shown, and after the renderer is
    // made, which may make the window anew.
    m.set_icon();
    m.managed = has_window_manager(m.window);
    SDL_Rect bounds;
    int x = 0, y = 0;
    if (m.managed)
        leave_place_to_manager(m.window);
    else if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && free_place(m.window, bounds, &x, &y))
        SDL_SetWindowPosition(m.window, x, y);
    SDL_ShowWindow(m.window);
    m.opened = true;

    m.quit = false;
    m.shown = nullptr;
    if (m.options.refresh_hz >= 0) refresh_hz = m.options.refresh_hz;
    m.period = refresh_hz > 0 ? std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(1.0 / refresh_hz))
                              : Clock::duration::zero();
    // The beat starts due: the first flip shows at once instead of a whole
    // refresh after the window opened (the programs flip a blank page first).
    m.next = Clock::now() - m.period;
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

void WindowHost::show(const Page& page, const uint32_t rgb[16]) {
    Impl& m = *impl_;
    if (m.window == nullptr) return;
    for (int i = 0; i < 16; ++i) m.rgb[i] = rgb[i] & 0xFFFFFF;
    m.shown = &page;
    m.present();
    if (m.recorder != nullptr) {
        m.recorder->frame(page, m.rgb, now_seconds());
        if (m.recorder->ended()) m.stop_recording();  // full disk or the size limit
    }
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

void WindowHost::text_write(const char* s, size_t n) {
    terminal_write(s, n);
    constexpr size_t kTold = 4096;  // a message or two, never a flood
    if (impl_->options.from_menu) impl_->told.append(s, std::min(n, kTold - std::min(kTold, impl_->told.size())));
}

// A key in text mode: the program waits for one after a message (its
// graphics cannot start). With no terminal, the message window is where the
// user reads it, and closing it is the key.
int WindowHost::text_getch() {
    Impl& m = *impl_;
    if (!m.told.empty()) {
        std::string text;
        text.swap(m.told);
        const std::string title = m.opened ? m.name : m.name + " cannot start";
        if (!m.unheard && tell_menu_user(m.options.from_menu, title.c_str(), text)) return '\r';
    }
    return terminal_getch();
}

int WindowHost::text_getc() {
    return terminal_getc();
}

void WindowHost::text_restore() {
    terminal_restore();
}

}  // namespace pc
