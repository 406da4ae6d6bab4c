// The shaded viewer's program.
#pragma once

#include <string_view>

#include "pc/program.h"

namespace solid {

extern const pc::Program kSolidring;

// kSolidring by its name; nullptr for another.
const pc::Program* find_program(std::string_view name);

}  // namespace solid
