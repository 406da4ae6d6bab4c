// X events as SDL passes them on (SDL_SYSWMEVENT), for feeding the key
// translation the order a real X server gives.
#pragma once

#include <SDL.h>

namespace xev {

// X's modifier bits in a key event's state: ShiftMask, ControlMask, Mod1Mask.
constexpr unsigned kShift = 1, kCtrl = 4, kAlt = 8;
// X event types of the pointer's entering: EnterNotify, KeymapNotify.
constexpr int kEnterNotify = 7, kKeymapNotify = 11;

// A KeyPress whose state holds the modifiers down before it.
SDL_Event key_press(unsigned state);
// Any other X event.
SDL_Event other(int type);

}  // namespace xev
