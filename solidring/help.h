// The shaded viewer's help page, which lists its keys.
#pragma once

#include "pc/pointer.h"

namespace solid {

// Draws the help box on the active page, over what is there, and waits for
// one key, which is used for nothing else.
void help_page();

// The keys in short, for the command line's --help.
extern const char kKeySummary[];

// The keys that zoom, for a pinch and Ctrl+wheel.
inline constexpr pc::PointerKeys kPointerKeys = {'+', '-'};

}  // namespace solid
