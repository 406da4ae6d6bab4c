// The settings a program starts with: the settings file's lines over the
// defaults, where each setting came from, and that as --print-settings
// shows it.
#pragma once

#include <iterator>
#include <string>
#include <string_view>

#include "hosts/cli/command_line.h"
#include "hosts/cli/options.h"
#include "hosts/cli/user_folders.h"

namespace pc::cli {

// The settings --print-settings shows, each with where it came from
// (empty: the default). --scale sets the size.
inline constexpr const char* kShown[] = {"full-screen", "size",         "filter", "presenter", "refresh",
                                         "screenshot",  "record-limit", "save-to"};

struct Origins {
    std::string of[std::size(kShown)];

    void set(std::string_view name, const std::string& where);
    const std::string& get(std::string_view name) const;
};

// The settings file's lines for the program over o. named: the file of
// --config, which has to be there. Returns false with the message in err
// (path:line: reason) for the first bad line, or a file that cannot be read;
// note says which file was read, for --print-settings.
bool apply_settings_file(const std::string& path, bool named, const ProgramAbout& about, const UserFolders& folders,
                         WindowOptions* o, Origins* origins, std::string* note, std::string* err);

// The settings in force as a settings file: read back, it gives the same.
std::string settings_text(const ProgramAbout& about, const WindowOptions& o, const Origins& origins,
                          const std::string& file_note);

}  // namespace pc::cli
