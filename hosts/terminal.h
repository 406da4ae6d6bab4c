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
// Puts the terminal back as it was found (safe to call at any time).
void terminal_restore();

}  // namespace pc
