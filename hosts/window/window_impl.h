// What the window host's rooms share: its state, and the clock and sizes
// more than one of them uses. Only the files of this folder include it.
#pragma once

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "hosts/files/gif_recorder.h"
#include "hosts/scaler/scaler.h"
#include "hosts/window/wayland_presenter.h"
#include "hosts/window/window.h"
#include "hosts/window/window_keys.h"
#include "hosts/window/window_size.h"
#include "pc/page_changes.h"

namespace pc {

using Clock = std::chrono::steady_clock;

constexpr int kMinWidth = kMinWindowWidth, kMinHeight = kMinWindowHeight;

// A recording's clock: the steady clock, in seconds.
inline double now_seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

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

    // Opening (window_open.cpp), in the order open_display takes the steps.
    const char* pick_driver();
    bool x11_answers(const char* driver);
    bool start_video();
    bool make_window();
    void place_and_show();
    void start_beat(int refresh_hz);
    bool open_renderer();
    void set_icon();

    // Presenting (window_present.cpp).
    void present();
    void present_surface();
    void present_renderer();
    void present_wayland();
    void picture_into(uint32_t* dst, size_t pitch, Rect region);

    // Screenshots, recordings and the title (window_record.cpp).
    std::string screenshot(std::string* why);
    void start_recording(const std::string& path);
    void stop_recording();
    void tend_recording();
    std::string file_prefix(std::string* why) const;
    void said_saved(const std::string& file);
    void said_not_saved(const std::string& why);
    std::string title() const;
    void show_title();

    // Events (window_events.cpp).
    void handle(const SDL_Event& e, KeyQueue* queue);
    void handle_pointer(const SDL_Event& e);
    void picture_fraction(float wx, float wy, float* x, float* y) const;
    void set_full_screen(bool on);
    void keep_minimum_size();
    void tick();
};

}  // namespace pc
