// The wireframe viewer's two programs: one source set, two build settings.
#pragma once

#include <string_view>

#include "pc/program.h"

namespace wire {

extern const pc::Program kWirering;
extern const pc::Program kWireringB;

// The one of the two with that name; nullptr for another.
const pc::Program* find_program(std::string_view name);

}  // namespace wire
