// The command line of a desktop program, parsed by hand: long options with
// "--name value" or "--name=value", "--no-name" for an on/off one, a few
// short ones, "--" to end them; the settings file's lines are the same
// options without "--".
#include "hosts/cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/cli/install_paths.h"
#include "hosts/cli/settings_file.h"
#include "pc/printable.h"

#ifndef RING_PROGRAM_NAMES
#error "RING_PROGRAM_NAMES comes from the build"
#endif
#ifndef RING_VERSION
#error "RING_VERSION comes from the build"
#endif

namespace pc {

namespace {

// Below this the panel's 8-pixel text loses columns or rows.
constexpr int kMinWidth = 640, kMinHeight = 480;

// How much of a value from outside a message quotes, and of a path: a
// message stays one short line whatever it is given.
constexpr size_t kQuoted = 64, kPathShown = 256;

std::string quoted(std::string_view s) { return "'" + printable(s, kQuoted) + "'"; }
std::string path_shown(std::string_view path) { return printable(path, kPathShown); }

std::string usage_line(const ProgramAbout& about) {
    return std::string("Usage: ") + about.name + " [OPTION]...\n";
}

std::string help_text(const ProgramAbout& about) {
    const std::string name = about.name;
    std::string t = usage_line(about);
    t += about.summary;
    t += "\n\nOptions:\n"
         "  -f, --full-screen        start in full screen (Alt+Enter toggles it);\n"
         "                           --no-full-screen: in a window\n"
         "      --size WxH           window size in pixels, 640x480 to 16384x16384\n"
         "                           (default 960x720 where the screen has room, else\n"
         "                           640x480; at most the largest 4:3 window that\n"
         "                           fits the screen)\n"
         "      --scale N            a window of N x 640 by N x 480 pixels, N 1 to 16\n"
         "      --filter KIND        how the page becomes 4:3: sharp (default), nearest,\n"
         "                           or integer (a whole factor of its 350 lines, from\n"
         "                           a window of 933x700)\n"
         "      --presenter KIND     auto (default), surface or renderer\n"
         "      --refresh HZ         the emulated display's refresh rate, 0 to 1000\n"
         "                           (default the driver's: 70, EGA 60); 0 draws as\n"
         "                           fast as it can\n"
         "      --screenshot KIND    what a screenshot keeps: page (the exact 640 x 350\n"
         "                           page, default) or window (the 4:3 picture)\n"
         "      --record FILE        record an animated GIF into FILE from the start\n"
         "                           (a new file: none is ever written over)\n"
         "      --record-limit SIZE  end a recording at this file size (K, M or G, up\n"
         "                           to 64G; default 256M)\n"
         "      --save-to FOLDER     where screenshots and recordings go (default the\n"
         "                           current folder)\n"
         "      --from-menu          as the desktop menu starts it: screenshots and\n"
         "                           recordings go to the Pictures folder, and with\n"
         "                           no terminal what stops it is shown in a window\n"
         "      --config FILE        read the settings from FILE instead\n"
         "      --no-config          read no settings file\n"
         "      --print-settings     print the settings in force and where each comes\n"
         "                           from, as a settings file, and exit\n"
         "  -h, --help               show this help and exit\n"
         "  -V, --version            show the version and exit\n"
         "An on/off option also takes --OPTION=yes or no, and --no-OPTION.\n"
         "\nKeys:\n";
    t += about.keys;
    t += "\nIn the window:\n"
         "  Print Screen or Ctrl+F5   save a screenshot, " + name + "-NNNN.png\n"
         "  Ctrl+Shift+F5             start or stop a recording, " + name + "-NNNN.gif\n"
         "                            (Ctrl+Alt+F5 too, where the desktop lets it\n"
         "                            through)\n"
         "  Alt+Enter                 full screen or back\n"
         "  Pause                     hold the program until another key\n"
         "The title says \"saved NAME\" for a few seconds after each file, or \"not\n"
         "saved\" and why.\n"
         "\nFiles:\n"
         "  ~/.config/ringviewers/ringviewers.conf (under $XDG_CONFIG_HOME when set)\n"
         "      settings: lines 'option = value' of the long options above without\n"
         "      '--' (size = 800x600, full-screen = yes; not record, help, version,\n"
         "      from-menu, config or print-settings), '#' or ';' comments, and\n"
         "      " RING_SECTIONS_HELP "\n"
         "  Screenshots and recordings go to the current folder, or to --save-to's;\n"
         "  with --from-menu (as the menu starts the programs) to ringviewers in the\n"
         "  Pictures folder (XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures),\n"
         "  made when first needed.\n"
         "\nEnvironment:\n"
         "  BGIPATH  the folder of the driver file RINGGFX.DRV. Unset: the current\n"
         "           folder, then";
    std::string data = installed_data_folder();
    if (data.empty()) data = "the installed data folder";
    // A long folder (a build tree, a deep prefix) takes a line of its own.
    constexpr size_t kSaid = 24;  // "           folder, then "
    t += kSaid + data.size() + 1 <= 79 ? " " : "\n           ";
    t += data;
    t += ".\n";
    return t;
}

// A whole number in [lo, hi], digits only.
bool parse_int(std::string_view s, long lo, long hi, long* out) {
    // Nine digits are at most 999999999, which fits even a 32-bit long, so the loop below cannot
    // overflow. Leading zeros count towards the nine. A sign is not a digit, so negative numbers
    // are refused too, and out is written only on success.
    if (s.empty() || s.size() > 9) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool parse_size(std::string_view s, WindowOptions* o) {
    // Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" leaves "600x2" for the
    // height, which parse_int refuses. A missing side is an empty string and is refused the same
    // way.
    const size_t x = s.find_first_of("xX");
    long w = 0, h = 0;
    if (x == std::string_view::npos) return false;
    if (!parse_int(s.substr(0, x), kMinWidth, 16384, &w) ||
        !parse_int(s.substr(x + 1), kMinHeight, 16384, &h))
        return false;
    // Stored only once both numbers are good, so a refused size never leaves a new width beside an
    // old height.
    o->width = static_cast<int>(w);
    o->height = static_cast<int>(h);
    return true;
}

constexpr size_t kKilo = size_t{1} << 10, kMega = size_t{1} << 20, kGiga = size_t{1} << 30;

// Bytes, with an optional K, M or G (powers of 1024) and an optional B.
bool parse_bytes(std::string_view s, size_t* out) {
    size_t unit = 1;
    if (!s.empty() && (s.back() == 'B' || s.back() == 'b')) s.remove_suffix(1);
    if (!s.empty()) {
        switch (s.back()) {
            case 'K': case 'k': unit = kKilo; break;
            case 'M': case 'm': unit = kMega; break;
            case 'G': case 'g': unit = kGiga; break;
            default: break;
        }
        if (unit != 1) s.remove_suffix(1);
    }
    long v = 0;
    // At most 64 G whatever the unit: a file size, not an address space.
    if (!parse_int(s, 1, static_cast<long>((size_t{64} << 30) / unit), &v)) return false;
    *out = static_cast<size_t>(v) * unit;
    return true;
}

// A size as parse_bytes reads it, in the largest unit that holds it whole.
std::string bytes_text(size_t v) {
    for (const auto& [unit, letter] : {std::pair{kGiga, "G"}, std::pair{kMega, "M"}, std::pair{kKilo, "K"}})
        if (v % unit == 0) return std::to_string(v / unit) + letter;
    return std::to_string(v);
}

// One row of a table that parse_name searches: a word the user may write and the value it stands
// for.
template <class E>
struct Name {
    const char* word;
    E value;
};

// The table's type decides E and N, so one function serves the enums and the yes/no words. The
// match is exact and minds upper and lower case; out keeps its old value when no word fits.
template <class E, size_t N>
bool parse_name(std::string_view s, const Name<E> (&names)[N], E* out) {
    for (const Name<E>& n : names)
        if (s == n.word) {
            *out = n.value;
            return true;
        }
    return false;
}

template <class E, size_t N>
const char* name_of(E value, const Name<E> (&names)[N]) {
    for (const Name<E>& n : names)
        if (n.value == value) return n.word;
    return "";
}

constexpr Name<Filter> kFilters[] = {
    {"sharp", Filter::Sharp}, {"nearest", Filter::Nearest}, {"integer", Filter::Integer}};
constexpr Name<Presenter> kPresenters[] = {
    {"auto", Presenter::Auto}, {"surface", Presenter::Surface}, {"renderer", Presenter::Renderer}};
constexpr Name<ShotKind> kShots[] = {{"page", ShotKind::Page}, {"window", ShotKind::Window}};
// On and off as settings files write them, in any case.
constexpr Name<bool> kOnOff[] = {{"yes", true}, {"no", false},    {"on", true}, {"off", false},
                                 {"true", true}, {"false", false}, {"1", true},  {"0", false}};

bool parse_on_off(std::string_view s, bool* out) {
    for (const Name<bool>& n : kOnOff)
        if (same_word(s, n.word)) {
            *out = n.value;
            return true;
        }
    return false;
}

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

constexpr Option kOptions[] = {
    {"full-screen", Kind::OnOff, Where::Both, "yes or no"},
    {"size", Kind::Value, Where::Both, "WIDTHxHEIGHT, from 640x480 to 16384x16384"},
    {"scale", Kind::Value, Where::Both, "a whole number from 1 to 16"},
    {"filter", Kind::Value, Where::Both, "sharp, nearest or integer"},
    {"presenter", Kind::Value, Where::Both, "auto, surface or renderer"},
    {"refresh", Kind::Value, Where::Both, "a whole number from 0 to 1000"},
    {"screenshot", Kind::Value, Where::Both, "page or window"},
    {"record", Kind::Value, Where::OneRun, "a file name"},
    {"record-limit", Kind::Value, Where::Both, "a size from 1 to 64G, in bytes or with K, M or G"},
    {"save-to", Kind::Value, Where::Both, "a folder"},
    {"from-menu", Kind::OnOff, Where::CommandLine, "yes or no"},
    {"config", Kind::Value, Where::CommandLine, "a file name"},
    {"no-config", Kind::Flag, Where::CommandLine, ""},
    {"print-settings", Kind::Flag, Where::CommandLine, ""},
    {"help", Kind::Flag, Where::CommandLine, ""},
    {"version", Kind::Flag, Where::CommandLine, ""},
};

// The command line's names are exact; the file's are in any case.
const Option* find_option(std::string_view name, bool any_case) {
    for (const Option& o : kOptions)
        if (any_case ? same_word(name, o.name) : name == o.name) return &o;
    return nullptr;
}

// Where a value comes from: a settings file's folders are the user's, and
// there ~ is the home folder (no shell expands it).
struct Source {
    // The defaults describe the command line. folders may be null there because set_value looks at
    // it only when file is true.
    bool file = false;
    const UserFolders* folders = nullptr;
};

// Sets the option (its own name) from its value; false when the value is
// not one it takes.
bool set_value(std::string_view name, std::string_view value, const Source& from, WindowOptions* o) {
    long n = 0;
    if (name == "full-screen") return parse_on_off(value, &o->full_screen);
    if (name == "from-menu") return parse_on_off(value, &o->from_menu);
    if (name == "size") return parse_size(value, o);
    if (name == "scale") {
        if (!parse_int(value, 1, 16, &n)) return false;
        o->width = static_cast<int>(640 * n);
        o->height = static_cast<int>(480 * n);
        return true;
    }
    if (name == "filter") return parse_name(value, kFilters, &o->filter);
    if (name == "presenter") return parse_name(value, kPresenters, &o->presenter);
    if (name == "refresh") {
        if (!parse_int(value, 0, 1000, &n)) return false;
        o->refresh_hz = static_cast<int>(n);
        return true;
    }
    if (name == "screenshot") return parse_name(value, kShots, &o->shot);
    if (name == "record") {
        if (value.empty()) return false;
        o->record_path = std::string(value);
        return true;
    }
    if (name == "record-limit") return parse_bytes(value, &o->record_limit);
    if (name == "save-to") {
        if (value.empty()) return false;
        std::string folder(value);
        if (from.file) {
            // A relative folder would depend on where the menu happens to start it.
            const bool home = value == "~" || value.substr(0, 2) == "~/";
            if (home && from.folders->home.empty()) return false;
            if (home) folder = from.folders->home + folder.substr(1);
            else if (value.front() != '/') return false;
        }
        o->save_folder = folder;
        return true;
    }
    return false;
}

std::string invalid(std::string_view value, std::string_view name, const Option& option) {
    return "invalid value " + quoted(value) + " for " + std::string(name) + " (" + option.takes + ")";
}

// The settings --print-settings shows, each with where it came from
// (empty: the default). --scale sets the size.
constexpr const char* kShown[] = {"full-screen", "size",         "filter", "presenter", "refresh",
                                  "screenshot",  "record-limit", "save-to"};

struct Origins {
    std::string of[std::size(kShown)];

    void set(std::string_view name, const std::string& where) {
        if (name == "scale") name = "size";
        for (size_t i = 0; i < std::size(kShown); ++i)
            if (name == kShown[i]) of[i] = where;
    }
    const std::string& get(std::string_view name) const {
        size_t i = 0;
        while (i + 1 < std::size(kShown) && name != kShown[i]) ++i;
        return of[i];
    }
};

// What the command line asks for, in order.
struct Given {
    // Both members only point elsewhere: option into kOptions, value into argv or a literal. argv
    // therefore has to stay unchanged until the list has been applied.
    const Option* option;
    std::string_view value;
};

// The whole of a settings file into text; 0, or the errno of the failure.
int read_text_file(const std::string& path, std::string* text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not hang the start
    if (fd < 0) return errno;
    struct stat st;
    int e = 0;
    // Asks about the open descriptor, not the path, so the file that is checked is the one that is
    // read even if the path is replaced meanwhile. A failed check sets e, and the read loop is
    // then skipped.
    if (fstat(fd, &st) != 0) e = errno;
    else if (S_ISDIR(st.st_mode)) e = EISDIR;
    else if (!S_ISREG(st.st_mode)) e = EINVAL;
    else if (st.st_size > (1 << 20)) e = EFBIG;  // far more than any settings file
    char buf[4096];
    while (e == 0) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) e = errno;
        if (n <= 0) break;
        text->append(buf, static_cast<size_t>(n));
        // Checked again while reading, since the file can grow after fstat. At most one buffer
        // beyond the limit is held before the loop ends.
        if (text->size() > (1 << 20)) e = EFBIG;
    }
    close(fd);
    return e;
}

// The settings file's lines for program over o. named: the file of
// --config, which has to be there. Returns false with the message in err
// (path:line: reason) for the first bad line, or a file that cannot be read;
// note says which file was read, for --print-settings.
bool apply_settings_file(const std::string& path, bool named, const ProgramAbout& about, const UserFolders& folders,
                         WindowOptions* o, Origins* origins, std::string* note, std::string* err) {
    const std::string shown = path_shown(path);
    std::string text;
    if (const int e = read_text_file(path, &text); e != 0) {
        if (!named && (e == ENOENT || e == ENOTDIR)) {  // no settings: the defaults
            *note = shown + " (none there)";
            return true;
        }
        *err += shown + ": " +
                (e == EINVAL ? "not a regular file" : e == EFBIG ? "too large for a settings file (over 1 MiB)" : std::strerror(e)) +
                "\n";
        return false;
    }
    *note = shown;
    // The suite's programs (the build's list): one file serves them all.
    std::vector<std::string> sections;
    for (std::string_view names = RING_PROGRAM_NAMES; !names.empty();) {
        const size_t end = std::min(names.find(' '), names.size());
        if (end > 0) sections.emplace_back(names.substr(0, end));
        names.remove_prefix(std::min(end + 1, names.size()));
    }
    std::vector<Setting> settings;
    int bad_line = 0;
    std::string reason;
    auto refuse = [&](int line, const std::string& why) {
        *err += shown + ":" + std::to_string(line) + ": " + why + "\n";
        return false;
    };
    if (!read_settings(text, about.name, sections, &settings, &bad_line, &reason)) return refuse(bad_line, reason);
    const Source from{true, &folders};
    for (const Setting& s : settings) {
        const Option* option = find_option(s.name, true);
        if (option == nullptr) {
            const bool dashes = s.name.substr(0, 2) == "--";
            return refuse(s.line, "unknown option " + quoted(s.name) +
                                      (dashes && find_option(std::string_view(s.name).substr(2), true) != nullptr
                                           ? " (write it without --)"
                                           : ""));
        }
        if (option->where == Where::OneRun)
            return refuse(s.line, quoted(s.name) + " is for one run: give it on the command line");
        if (option->where == Where::CommandLine)
            return refuse(s.line, quoted(s.name) + " is for the command line only");
        if (!set_value(option->name, s.value, from, o)) {
            std::string why = invalid(s.value, option->name, *option);
            if (std::string_view(option->name) == "save-to") why.insert(why.size() - 1, " that starts with / or ~/");
            return refuse(s.line, why);
        }
        origins->set(option->name, shown + ":" + std::to_string(s.line));
    }
    return true;
}

// A folder as a settings line holds it: absolute (a relative one is the
// current folder's), in double quotes where it ends in a blank. False when
// no settings line can hold it.
bool folder_value(const std::string& folder, std::string* out) {
    std::string v = folder;
    if (v.front() != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) return false;
        v = std::string(cwd) + (std::string_view(cwd) == "/" ? "" : "/") + v;
    }
    std::string seen = v;  // a tab is blank, not a control that a terminal obeys
    std::replace(seen.begin(), seen.end(), '\t', ' ');
    if (printable(seen) != seen) return false;
    *out = v.back() == ' ' || v.back() == '\t' ? "\"" + v + "\"" : v;  // it starts with '/', never blank
    return true;
}

// The settings in force as a settings file: read back, it gives the same.
std::string settings_text(const ProgramAbout& about, const WindowOptions& o, const Origins& origins,
                          const std::string& file_note) {
    std::string t = std::string("# The settings ") + about.name +
                    " starts with, as a settings file: above each\n"
                    "# line, where it comes from.\n"
                    "# Settings file: " + file_note + "\n";
    auto line = [&](const char* name, const std::string& value) {
        const std::string& where = origins.get(name);
        t += "\n# " + (where.empty() ? std::string("default") : where) + "\n" + name + " = " + value + "\n";
    };
    auto unset = [&](const char* name, const char* meaning) {
        t += std::string("\n# ") + name + ": not set, so " + meaning + "\n";
    };
    line("full-screen", o.full_screen ? "yes" : "no");
    if (o.width > 0 && o.height > 0)
        line("size", std::to_string(o.width) + "x" + std::to_string(o.height));
    else
        unset("size", "960x720 where the screen has room, else 640x480");
    line("filter", name_of(o.filter, kFilters));
    line("presenter", name_of(o.presenter, kPresenters));
    if (o.refresh_hz >= 0)
        line("refresh", std::to_string(o.refresh_hz));
    else
        unset("refresh", "the driver's rate (70 Hz, EGA 60 Hz)");
    line("screenshot", name_of(o.shot, kShots));
    line("record-limit", bytes_text(o.record_limit));
    std::string folder;
    if (o.save_folder.empty())
        unset("save-to", "the current folder");
    else if (folder_value(o.save_folder, &folder))
        line("save-to", folder);
    else
        t += "\n# save-to: " + printable(o.save_folder, kPathShown) + " (" + origins.get("save-to") +
             "), which a settings line cannot hold\n";
    if (!o.record_path.empty())
        t += "\n# record: " + printable(o.record_path, kPathShown) + " (the command line), for this run only\n";
    return t;
}

}  // namespace

int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       const UserFolders& folders, WindowOptions* options, std::string* out,
                       std::string* err) {
    WindowOptions check;  // what the command line gives, checked as it is read
    auto refuse = [&](const std::string& why) {
        *err += std::string(about.name) + ": " + why + "\n" + usage_line(about) + "Try '" +
                about.name + " --help' for more information.\n";
        options->from_menu = check.from_menu;
        return 2;
    };
    // The command line first, so that --help works whatever the file holds.
    std::vector<Given> given;
    bool options_end = false, print = false, config_named = false;
    std::string config = settings_file_path(folders);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_end || arg.size() < 2 || arg[0] != '-') return refuse("unexpected argument " + quoted(arg));
        if (arg == "--") {
            options_end = true;
            continue;
        }
        std::string_view name;
        if (arg == "-f") name = "full-screen";
        else if (arg == "-h") name = "help";
        else if (arg == "-V") name = "version";
        else if (arg.substr(0, 2) == "--") name = arg.substr(2);
        else return refuse("unknown option " + quoted(arg));

        std::string_view value;
        bool has_value = false;
        if (const size_t eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        const Option* option = find_option(name, false);
        bool negated = false;  // --no-NAME of an on/off option
        if (option == nullptr && name.substr(0, 3) == "no-") {
            option = find_option(name.substr(3), false);
            if (option != nullptr && option->kind != Kind::OnOff) option = nullptr;
            negated = option != nullptr;
        }
        if (option == nullptr) return refuse("unknown option " + quoted(arg));
        const std::string shown_name = "--" + printable(name, kQuoted);
        if (option->kind == Kind::Flag || negated) {
            if (has_value) return refuse("option '" + shown_name + "' takes no value");
            const std::string_view flag = option->name;
            if (flag == "help") {
                *out += help_text(about);
                return 0;
            }
            if (flag == "version") {
                *out += std::string(about.name) + " " RING_VERSION "\n";
                return 0;
            }
            if (flag == "print-settings") print = true;
            if (flag == "no-config") {
                config.clear();
                config_named = false;
            }
            if (option->kind == Kind::Flag) continue;
            value = "no";
        } else if (option->kind == Kind::OnOff && !has_value) {
            value = "yes";
        } else if (!has_value) {
            if (i + 1 >= argc) return refuse("option '" + shown_name + "' needs a value");
            value = argv[++i];
        }
        if (std::string_view(option->name) == "config") {
            if (value.empty()) return refuse(invalid(value, shown_name, *option));
            config = std::string(value);
            config_named = true;
            continue;
        }
        if (!set_value(option->name, value, Source{}, &check)) return refuse(invalid(value, shown_name, *option));
        given.push_back({option, value});
    }
    WindowOptions o;
    Origins origins;
    std::string file_note = "none (--no-config)";
    if (config.empty() && !config_named && folders.config_home.empty()) file_note = "none (no home folder)";
    if (!config.empty() &&
        !apply_settings_file(config, config_named, about, folders, &o, &origins, &file_note, err)) {
        options->from_menu = check.from_menu;
        return 2;
    }
    bool sized = false, full_given = false;
    for (const Given& g : given) {
        set_value(g.option->name, g.value, Source{}, &o);
        origins.set(g.option->name, "the command line");
        const std::string_view n = g.option->name;
        sized = sized || n == "size" || n == "scale";
        full_given = full_given || n == "full-screen";
    }
    // A window's size on the command line asks for a window, over the
    // file's full screen; with -f too it is the size to come back to.
    if (sized && !full_given && o.full_screen) {
        o.full_screen = false;
        origins.set("full-screen", "the command line (--size or --scale: a window)");
    }
    if (o.save_folder.empty() && o.from_menu) {
        const std::string pictures = pictures_folder(folders);
        if (!pictures.empty()) {
            o.save_folder = pictures + "/ringviewers";
            origins.set("save-to", "--from-menu: ringviewers in the Pictures folder");
        }
    }
    if (print) {
        *out += settings_text(about, o, origins, file_note);
        options->from_menu = o.from_menu;
        return 0;
    }
    *options = o;
    return -1;
}

int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       WindowOptions* options, TellUser tell) {
    std::string out, err;
    int status = parse_command_line(argc, argv, about, user_folders_from_environment(), options, &out, &err);
    if (status < 0 && !options->record_path.empty()) {
        // Created now, never over an existing file: a recording that cannot
        // be made is said before any window opens.
        options->record_fd = open(options->record_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (options->record_fd < 0) {
            const int e = errno;
            err += std::string(about.name) + ": cannot record into '" + path_shown(options->record_path) + "': " +
                   (e == EEXIST ? "it exists, and a recording never writes over a file" : std::strerror(e)) + "\n";
            status = 2;
        }
    }
    std::fputs(err.c_str(), stderr);
    // What went wrong is the first line (the usage follows on the command line's).
    if (status == 2 && tell != nullptr)
        tell(options->from_menu, (std::string(about.name) + " cannot start").c_str(), err.substr(0, err.find('\n')));
    if (!out.empty()) {
        errno = 0;
        std::fputs(out.c_str(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            const int e = errno != 0 ? errno : EIO;
            std::fprintf(stderr, "%s: cannot write to standard output: %s\n", about.name, std::strerror(e));
            return 1;
        }
    }
    return status;
}

}  // namespace pc
