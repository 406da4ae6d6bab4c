// The command line of a desktop program: --help, --version, and the options
// that fill a WindowOptions, over what the user's settings file sets;
// anything else is refused with the usage.
#pragma once

#include <string>

#include "hosts/cli/options.h"
#include "hosts/cli/user_folders.h"

namespace pc {

// What --help and --version tell about one program.
struct ProgramAbout {
    const char* name;     // "wirering"
    const char* summary;  // one line: what it shows
    const char* keys;     // the keys in short, lines of at most 78 columns
};

// Reads the settings file under folders (settings_file_path, or the one of
// --config), then argv[1..argc-1] over it into options. Returns -1 when the
// program is to start; otherwise the status to end with at once (0 after
// --help, --version or --print-settings, 2 for an option or a settings line
// it does not take), with what to print in out (standard output) and err
// (standard error). Whatever the status, options->from_menu says whether the
// command line, as far as it was read, asked for --from-menu.
int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       const UserFolders& folders, WindowOptions* options, std::string* out,
                       std::string* err);

// How a program that ends before its window tells a user who may have no
// terminal (the window host's message window); true when it was shown.
using TellUser = bool (*)(bool from_menu, const char* title, const std::string& text);

// A program's start: the same with the environment's folders, printing to
// stdout and stderr (status 1 when what is asked for cannot be written), and
// the --record file created, so that a file that cannot be made ends the
// program with 2 before any window opens. A refusal is also given to tell.
int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       WindowOptions* options, TellUser tell = nullptr);

}  // namespace pc
