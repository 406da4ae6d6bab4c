// Text mode on the terminal: standard output, and keys from the terminal in
// raw mode (or from standard input when it is no terminal).
#pragma once

#include <cstddef>

namespace pc {

void terminal_write(const char* s, size_t n);
// One key without echo; the terminal's mode is restored before it returns.
// -1 at end of input.
int terminal_getch();
// One byte of a line typed in the terminal's normal mode; -1 at end of input.
int terminal_getc();
// Puts the terminal back as it was found (safe to call at any time, also
// from a signal handler).
void terminal_restore();
// For a stop signal's handler (async-signal-safe): leaves raw mode, saying
// whether it was on, and goes back to it when continued.
bool terminal_suspend();
void terminal_resume();

}  // namespace pc
