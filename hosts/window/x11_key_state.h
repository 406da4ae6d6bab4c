// The modifiers that the X server says were held when a key went down, read
// from the X event itself. Kept apart because X's headers define names
// (KeyPress, None) that the rest of the host uses.
#pragma once

#include <SDL.h>

namespace pc {

struct HeldModifiers {
    bool shift = false, ctrl = false, alt = false;
};

// Whether event is SDL's copy of an X KeyPress (an SDL_SYSWMEVENT, which SDL
// sends just before the KEYDOWN that it makes of the same X event), and if
// so the modifiers held at that press.
bool x11_key_press_modifiers(const SDL_Event& event, HeldModifiers* held);

}  // namespace pc
