// A message window for a user with no terminal to read what went wrong: a
// program started by the menu that ends before its window opens.
#pragma once

#include <cstddef>
#include <string>

namespace pc {

// Whether what goes to standard error reaches nobody: the menu started the
// program and standard error is not a terminal.
bool no_terminal_to_tell(bool from_menu);

// When no_terminal_to_tell(from_menu), shows text in SDL's message window
// with title, and waits until it is closed; only where a display answers
// (none, or one that does not answer: nothing). True when it was shown.
bool tell_menu_user(bool from_menu, const char* title, const std::string& text);

// text with each line broken at spaces into lines of at most columns (a
// longer word, such as a path, broken where it reaches columns), so that
// the window fits on the screen.
std::string wrap_lines(const std::string& text, size_t columns);

}  // namespace pc
