// Whether an X display answers at all, asked with a bound on the wait: a
// server that takes the connection and never replies would otherwise hold
// the program inside Xlib for good, where nothing can end the wait.
#pragma once

namespace pc {

// Opens (and closes) a connection to the display name (nullptr: $DISPLAY)
// in a child process and waits at most timeout_ms for it. True when the
// open came back in time, whether it worked or not (SDL then reports its own
// failure); false when it did not: the child, blocked on its own
// connection, is killed. The calling process stays single-threaded.
bool x11_display_answers(const char* name, int timeout_ms);

}  // namespace pc
