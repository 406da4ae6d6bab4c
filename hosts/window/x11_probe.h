// Whether an X display answers at all, asked with a bound on the wait: a
// server that takes the connection and never replies would otherwise hold
// the program inside Xlib for good, where nothing can end the wait. And what
// happens when a connection is lost.
#pragma once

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
// the process, instead of Xlib's own message and exit.
void on_x11_connection_lost(void (*fn)());

}  // namespace pc
