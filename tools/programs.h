// The list of the programs, kept once: the tools, benchmarks, frame dump,
// headless tests and fuzz targets loop over it. The build writes it from
// programs.cmake and what each viewer's folder declares (tools/CMakeLists.txt).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pc/program.h"

namespace ring {

std::span<const pc::Program* const> programs();

// nullptr when no program has that name.
const pc::Program* find_program(std::string_view name);

// The names with sep between them, as a usage line lists them.
std::string program_names(std::string_view sep);

// A name as one word in capitals, as benchmarks are named: WireringB.
std::string camel_case(std::string_view name);

}  // namespace ring
