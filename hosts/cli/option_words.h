// The options a desktop program takes and the words of their values: each
// option's name, kind and place, a value read from its text into the
// WindowOptions, or written back as text. The command line and the settings
// file read them alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "hosts/cli/options.h"
#include "hosts/cli/user_folders.h"

namespace pc::cli {

// How much of a value from outside a message quotes, and of a path: a
// message stays one short line whatever it is given.
constexpr size_t kQuoted = 64, kPathShown = 256;

std::string quoted(std::string_view s);      // 'value', cut at kQuoted
std::string path_shown(std::string_view path);  // cut at kPathShown

// What an option takes.
enum class Kind {
    OnOff,  // --name, --no-name, --name=yes or no
    Value,  // --name VALUE or --name=VALUE
    Flag,   // --name alone, which does something of its own
};

// Where an option may be given.
enum class Where { Both, CommandLine, OneRun };

struct Option {
    const char* name;
    Kind kind;
    Where where;
    const char* takes;  // what its values are, for messages
};

// The command line's names are exact; the file's are in any case (any_case).
const Option* find_option(std::string_view name, bool any_case);

// Where a value comes from: a settings file's folders are the user's, and
// there ~ is the home folder (no shell expands it).
struct Source {
    bool file = false;
    const UserFolders* folders = nullptr;
};

// Sets the option (its own name) from its value; false when the value is
// not one it takes.
bool set_value(std::string_view name, std::string_view value, const Source& from, WindowOptions* o);

// The message for a value that the option (given as name) does not take.
std::string invalid(std::string_view value, std::string_view name, const Option& option);

// Values as a settings line writes them, read back the same.
const char* word_of(Filter filter);
const char* word_of(Presenter presenter);
const char* word_of(ShotKind shot);
std::string bytes_text(size_t v);  // in the largest unit that holds it whole

}  // namespace pc::cli
