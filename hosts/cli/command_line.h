// The command line of a desktop program: --help, --version, and the options
// that fill a WindowOptions; anything else is refused with the usage.
#pragma once

#include <string>

#include "hosts/cli/options.h"

namespace pc {

// What --help and --version tell about one program.
struct ProgramAbout {
    const char* name;     // "wirering"
    const char* summary;  // one line: what it shows
    const char* keys;     // the keys in short, lines of at most 78 columns
};

// Reads argv[1..argc-1] into options. Returns -1 when the program is to
// start; otherwise the status to end with at once (0 after --help or
// --version, 2 for anything it does not take), with what to print in out
// (standard output) and err (standard error).
int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       WindowOptions* options, std::string* out, std::string* err);

// The same, printing to stdout and stderr.
int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       WindowOptions* options);

}  // namespace pc
