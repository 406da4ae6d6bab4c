// The help page: the key list in a blue box, up until one key is read.
#pragma once

#include "pc/pointer.h"

namespace wire {

// Draws over the active page (the caller shows it first) and takes one key
// code, which carries out nothing.
void help_page();

// The keys in short, for the command line's --help.
extern const char kKeySummary[];

// The keys that zoom, for a pinch and Ctrl+wheel.
inline constexpr pc::PointerKeys kPointerKeys = {'Z', 'z'};

}  // namespace wire
