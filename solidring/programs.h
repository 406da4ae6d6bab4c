// The shaded viewer's program.
#pragma once

#include "pc/program.h"

namespace solid {

extern const pc::Program kSolidring;

}  // namespace solid
