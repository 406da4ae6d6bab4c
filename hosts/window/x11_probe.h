// Whether an X display answers at all, asked with a bound on the wait: a
// server that takes the connection and never replies would otherwise hold
// the program inside Xlib for good, where nothing can end the wait. And what
// happens when a connection is lost.
#pragma once

#include <string>

namespace pc {

enum class DisplayAnswer {
    Opened,   // a connection worked: the display is there
    Refused,  // it answered no (Xlib has said why on standard error)
    Silent,   // no answer within the time
};

// Opens (and closes) a connection to the display name (nullptr: $DISPLAY)
// in a child process and waits at most timeout_ms for it. When it does not
// come back in time the child, blocked on its own connection, is killed.
// The calling process stays single-threaded.
DisplayAnswer x11_display_answers(const char* name, int timeout_ms);

// From now on a lost connection to any X display calls fn, which must end
// the process, instead of Xlib's own message and exit. A request the server
// refused is kept for x11_errors_settled instead of ending the process
// inside Xlib: a server on its way out (XWayland when the compositor
// ends) first refuses requests on windows it has destroyed.
void on_x11_connection_lost(void (*fn)());

// After a refused request: waits at most timeout_ms for the connection to
// end (which calls fn); true when no request was refused, false with the
// server's description of the error in *what when the display lives on.
bool x11_errors_settled(int timeout_ms, std::string* what);

}  // namespace pc
