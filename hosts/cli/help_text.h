// What --help says of a program, and the usage line.
#pragma once

#include <string>

#include "hosts/cli/command_line.h"

namespace pc::cli {

std::string usage_line(const ProgramAbout& about);  // "Usage: NAME [OPTION]...", a line
std::string help_text(const ProgramAbout& about);

}  // namespace pc::cli
