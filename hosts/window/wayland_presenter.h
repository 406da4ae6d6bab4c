// The picture on a native Wayland window: SDL keeps the window, its keys,
// pointer and decorations, and the scaler draws into shared-memory buffers
// of our own that are attached to SDL's surface, as cheap as the X11
// window surface. Also what SDL does not tell about a Wayland display: that
// it has no seat, and that its connection is gone.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

#include "hosts/scaler/scaler.h"

namespace pc {

enum class WaylandAnswer {
    Usable,      // it answered and has a seat for keys and pointer
    NoSeat,      // it answered without one: SDL 2.26's video start-up crashes there
    Unreachable, // no connection, or no answer within the time
};

// Connects to the Wayland display (WAYLAND_DISPLAY), lists its globals and
// disconnects, waiting at most timeout_ms for the answer.
WaylandAnswer wayland_display_answers(int timeout_ms);

// True when window is on SDL's Wayland driver and its display connection
// has failed (the compositor ended or dropped us).
bool wayland_connection_lost(SDL_Window* window);

class WaylandPresenter {
  public:
    // Draws the picture's pixels within region (picture coordinates) at dst,
    // the picture's top left corner, rows pitch bytes apart.
    using Draw = std::function<void(uint32_t* dst, size_t pitch, Rect region)>;

    // For a window of SDL's Wayland driver that has no renderer; nullptr
    // elsewhere, or without the compositor's shared memory.
    static std::unique_ptr<WaylandPresenter> open(SDL_Window* window);
    ~WaylandPresenter();

    // The buffer size in pixels: the window's at the scale SDL gives its
    // surface, so the picture is drawn at the screen's own pixels.
    void output_size(int* w, int* h) const;

    // Shows the plan's output: the page pixels in changed differ from the
    // last call's page, or all of it when whole. Each buffer is brought up to
    // date with what changed since it was last shown. One buffer goes a frame
    // of the compositor's; before it has drawn the last, or while it holds
    // every buffer, nothing is sent and pending() tells so.
    void present(const ScalePlan& plan, Rect changed, bool whole, const Draw& draw);
    // A change not yet sent: call present again (with nothing new) soon.
    bool pending() const;

    struct State;

  private:
    explicit WaylandPresenter(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace pc
