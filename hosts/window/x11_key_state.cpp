// The state field of an X key press: the modifiers down just before it.
#include "hosts/window/x11_key_state.h"

#include <SDL_syswm.h>

namespace pc {

bool x11_key_press_modifiers(const SDL_Event& event, HeldModifiers* held) {
#ifdef SDL_VIDEO_DRIVER_X11
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != KeyPress) return false;
    // Alt is Mod1 in every keymap that X's default rules build; AltGr is
    // Mod5 and types characters, as it does in other programs.
    held->shift = (x.xkey.state & ShiftMask) != 0;
    held->ctrl = (x.xkey.state & ControlMask) != 0;
    held->alt = (x.xkey.state & Mod1Mask) != 0;
    return true;
#else
    (void)event;
    (void)held;
    return false;
#endif
}

}  // namespace pc
