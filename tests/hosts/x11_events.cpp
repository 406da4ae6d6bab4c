// SDL_SYSWMEVENTs with X events in them; the messages live as long as the test.
#include "tests/hosts/x11_events.h"

#include <SDL_syswm.h>

#include <deque>

namespace xev {

namespace {

SDL_Event wrap(const XEvent& x) {
    static std::deque<SDL_SysWMmsg> messages;  // events point into it
    SDL_SysWMmsg& m = messages.emplace_back();
    m = {};
    SDL_VERSION(&m.version);
    m.subsystem = SDL_SYSWM_X11;
    m.msg.x11.event = x;
    SDL_Event e = {};
    e.type = SDL_SYSWMEVENT;
    e.syswm.msg = &m;
    return e;
}

}  // namespace

SDL_Event key_press(unsigned state) {
    XEvent x = {};
    x.type = KeyPress;
    x.xkey.state = state;
    return wrap(x);
}

SDL_Event other(int type) {
    XEvent x = {};
    x.type = type;
    return wrap(x);
}

}  // namespace xev
