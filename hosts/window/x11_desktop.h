// What SDL does not tell about an X11 desktop: whether a window manager runs,
// and where a new window covers no other. Other desktops answer "managed".
#pragma once

#include <SDL.h>

namespace pc {

// False only on X11 with no window manager (nothing owns
// _NET_SUPPORTING_WM_CHECK): then nobody acts on full-screen requests or
// places windows, and the host does it itself.
bool has_window_manager(SDL_Window* window);

// SDL marks every X11 window's place as chosen by the user (USPosition),
// which window managers obey; this takes the mark off a window not shown
// yet, so that the manager places it among the others.
void leave_place_to_manager(SDL_Window* window);

// For a window without a window manager: the first place, left to right
// and top to bottom in steps of 32 pixels, where it lies inside the bounds
// and covers no other shown top-level window; where there is none, a
// cascade offset by the number of windows shown. False when it cannot look
// (not X11).
bool free_place(SDL_Window* window, const SDL_Rect& bounds, int* x, int* y);

}  // namespace pc
