// The command line of a desktop program, parsed by hand: long options with
// "--name value" or "--name=value", a few short ones, "--" to end them; the
// settings file's lines are the same options without "--".
#include "hosts/cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

std::string usage_line(const ProgramAbout& about) {
    return std::string("Usage: ") + about.name + " [OPTION]...\n";
}

// Put together at run time because the name, summary, keys and data folder differ between programs
// and installs. The limits and words in the text are typed by hand: the ones enforced are in
// set_value and its parsers, and kOptions repeats them for messages, so a changed range has to be
// changed in all of these.
std::string help_text(const ProgramAbout& about) {
    const std::string name = about.name;
    std::string t = usage_line(about);
    t += about.summary;
    t += "\n\nOptions:\n"
         "  -f, --full-screen        start in full screen (Alt+Enter toggles it)\n"
         "      --size WxH           window size in pixels, 640x480 to 16384x16384\n"
         "                           (default 960x720 where the screen has room, else\n"
         "                           640x480)\n"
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
         "                           recordings go to the Pictures folder\n"
         "  -h, --help               show this help and exit\n"
         "  -V, --version            show the version and exit\n"
         "\nKeys:\n";
    t += about.keys;
    t += "\nIn the window:\n"
         "  Print Screen or Ctrl+F5   save a screenshot, " + name + "-NNNN.png\n"
         "  Ctrl+Shift+F5             start or stop a recording, " + name + "-NNNN.gif\n"
         "                            (Ctrl+Alt+F5 too, where the desktop lets it\n"
         "                            through)\n"
         "  Alt+Enter                 full screen or back\n"
         "  Pause                     hold the program until another key\n"
         "The title says \"saved NAME\" for a few seconds after each file.\n"
         "\nFiles:\n"
         "  ~/.config/ringviewers/ringviewers.conf (under $XDG_CONFIG_HOME when set)\n"
         "      settings: lines 'option = value' of the long options above without\n"
         "      '--' (size = 800x600, full-screen = yes; not record, help, version or\n"
         "      from-menu), '#' comments, and [wirering], [wirering-b] or [solidring]\n"
         "      before lines for that program alone. The command line wins.\n"
         "  Screenshots and recordings go to the current folder, or to --save-to's;\n"
         "  with --from-menu (as the menu starts the programs) to ringviewers in the\n"
         "  Pictures folder (XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures),\n"
         "  made when first needed.\n"
         "\nEnvironment:\n"
         "  BGIPATH  the folder of the driver file RINGGFX.DRV. Unset: the current\n"
         "           folder, then";
    // Empty when the executable's path cannot be read; the help then names the folder in words
    // rather than leaving a gap.
    std::string data = installed_data_folder();
    if (data.empty()) data = "the installed data folder";
    // A long folder (a build tree, a deep prefix) takes a line of its own.
    constexpr size_t kSaid = 24;  // "           folder, then "
    // The 1 is the full stop added below, so a folder of up to 54 characters stays on the line (24
    // + 54 + 1 = 79) and one of 55 starts a new one.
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

// Bytes, with an optional K, M or G (powers of 1024) and an optional B.
bool parse_bytes(std::string_view s, size_t* out) {
    size_t unit = 1;
    // The B goes first so that the unit letter is last: "256MB" becomes "256M", then 256 with a
    // unit of 1048576, which makes 268435456 bytes. A lone "B" or "K" ends up empty and fails in
    // parse_int.
    if (!s.empty() && (s.back() == 'B' || s.back() == 'b')) s.remove_suffix(1);
    if (!s.empty()) {
        switch (s.back()) {
            case 'K': case 'k': unit = size_t{1} << 10; break;
            case 'M': case 'm': unit = size_t{1} << 20; break;
            case 'G': case 'g': unit = size_t{1} << 30; break;
            default: break;
        }
        if (unit != 1) s.remove_suffix(1);
    }
    // The limit is divided by the unit before the comparison, so the product cannot pass 64 G:
    // with G the number may be at most 64, with M at most 65536.
    long v = 0;
    // At most 64 G whatever the unit: a file size, not an address space.
    if (!parse_int(s, 1, static_cast<long>((size_t{64} << 30) / unit), &v)) return false;
    *out = static_cast<size_t>(v) * unit;
    return true;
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

constexpr Name<Filter> kFilters[] = {
    {"sharp", Filter::Sharp}, {"nearest", Filter::Nearest}, {"integer", Filter::Integer}};
constexpr Name<Presenter> kPresenters[] = {
    {"auto", Presenter::Auto}, {"surface", Presenter::Surface}, {"renderer", Presenter::Renderer}};
constexpr Name<ShotKind> kShots[] = {{"page", ShotKind::Page}, {"window", ShotKind::Window}};
// "yes" must stay in this table: parse_command_line hands that very word to set_value when it
// meets --full-screen, which takes no value of its own.
constexpr Name<bool> kYesNo[] = {{"yes", true}, {"no", false}, {"true", true},
                                 {"false", false}, {"on", true}, {"off", false}};

// Where an option may be given.
enum class Where { Both, CommandLine, OneRun };

// The name is without dashes, as both the command line and the settings file look it up. Only
// apply_settings_file checks where; the command line accepts each of the options.
struct Option {
    const char* name;
    bool value;         // takes a value on the command line
    Where where;
    const char* takes;  // what its values are, for messages
};

// A new option needs a row here, a branch in set_value unless parse_command_line deals with it
// itself (as with help, version and from-menu), and its lines in help_text.
constexpr Option kOptions[] = {
    {"full-screen", false, Where::Both, "yes or no"},
    {"size", true, Where::Both, "WIDTHxHEIGHT, from 640x480 to 16384x16384"},
    {"scale", true, Where::Both, "a whole number from 1 to 16"},
    {"filter", true, Where::Both, "sharp, nearest or integer"},
    {"presenter", true, Where::Both, "auto, surface or renderer"},
    {"refresh", true, Where::Both, "a whole number from 0 to 1000"},
    {"screenshot", true, Where::Both, "page or window"},
    {"record", true, Where::OneRun, "a file name"},
    {"record-limit", true, Where::Both, "a size from 1 to 64G, in bytes or with K, M or G"},
    {"save-to", true, Where::Both, "a folder"},
    {"from-menu", false, Where::CommandLine, ""},
    {"help", false, Where::CommandLine, ""},
    {"version", false, Where::CommandLine, ""},
};

// Whole names only, no abbreviations. The pointer is into the constant table, so it stays good for
// as long as the program runs and Given can keep it.
const Option* find_option(std::string_view name) {
    for (const Option& o : kOptions)
        if (name == o.name) return &o;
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

// Sets the option from its value; false when the value is not one it takes.
bool set_value(std::string_view name, std::string_view value, const Source& from, WindowOptions* o) {
    long n = 0;
    if (name == "full-screen") return parse_name(value, kYesNo, &o->full_screen);
    if (name == "size") return parse_size(value, o);
    // Writes the same two fields as size, so whichever of the two is applied last wins: scale 2
    // gives 1280x960, and a later size of 800x600 replaces it.
    if (name == "scale") {
        if (!parse_int(value, 1, 16, &n)) return false;
        o->width = static_cast<int>(640 * n);
        o->height = static_cast<int>(480 * n);
        return true;
    }
    if (name == "filter") return parse_name(value, kFilters, &o->filter);
    if (name == "presenter") return parse_name(value, kPresenters, &o->presenter);
    // 0 is a real choice, drawing unpaced. The -1 that leaves the rate to the driver cannot be
    // typed, since parse_int takes no sign; it is there only as the default.
    if (name == "refresh") {
        if (!parse_int(value, 0, 1000, &n)) return false;
        o->refresh_hz = static_cast<int>(n);
        return true;
    }
    if (name == "screenshot") return parse_name(value, kShots, &o->shot);
    if (name == "record") {
        // An empty path means no recording, so accepting "--record=" would quietly drop what was
        // asked for.
        if (value.empty()) return false;
        o->record_path = std::string(value);
        return true;
    }
    if (name == "record-limit") return parse_bytes(value, &o->record_limit);
    if (name == "save-to") {
        // An empty folder later counts as not given and would let --from-menu choose one, so it is
        // refused here.
        if (value.empty()) return false;
        std::string folder(value);
        if (from.file) {
            // A relative folder would depend on where the menu happens to start it.
            const bool home = value == "~" || value.substr(0, 2) == "~/";
            if (home && from.folders->home.empty()) return false;
            // With a home of /home/u, "~/shots" becomes "/home/u/shots" and "~" alone becomes
            // "/home/u". "~name" is neither form and does not start with a slash, so it is refused
            // as a relative folder is.
            if (home) folder = from.folders->home + folder.substr(1);
            else if (value.front() != '/') return false;
        }
        o->save_folder = folder;
        return true;
    }
    // Reached by a name without a branch above; the caller then reports the value as invalid.
    return false;
}

// The value may hold anything the user typed, so it goes through printable; the name has already
// matched kOptions. The text must end in ")": apply_settings_file inserts words just before that
// last character.
std::string invalid(std::string_view value, std::string_view name, const Option& option) {
    return "invalid value '" + printable(value) + "' for " + std::string(name) + " (" + option.takes + ")";
}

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

// The settings file's lines for program over o. Returns false with the
// message in err (path:line: reason) for the first bad line, or a file that
// is there but cannot be read.
bool apply_settings_file(const std::string& path, const ProgramAbout& about, const UserFolders& folders,
                         WindowOptions* o, std::string* err) {
    // The path is empty when no configuration folder is known, which counts as having no settings.
    if (path.empty()) return true;
    std::string text;
    if (const int e = read_text_file(path, &text); e != 0) {
        if (e == ENOENT || e == ENOTDIR) return true;  // no settings: the defaults
        *err += path + ": " +
                (e == EINVAL ? "not a regular file" : e == EFBIG ? "too large for a settings file (over 1 MiB)" : std::strerror(e)) +
                "\n";
        return false;
    }
    // The suite's programs (the build's list): one file serves them all.
    std::vector<std::string> sections;
    // Splits the list at spaces. For "a b", end is 1 and two characters go; then end is 1 again
    // and min keeps the cut within the one character left. The test for end > 0 skips the empty
    // names that doubled spaces would give.
    for (std::string_view names = RING_PROGRAM_NAMES; !names.empty();) {
        const size_t end = std::min(names.find(' '), names.size());
        if (end > 0) sections.emplace_back(names.substr(0, end));
        names.remove_prefix(std::min(end + 1, names.size()));
    }
    std::vector<Setting> settings;
    int bad_line = 0;
    std::string reason;
    auto refuse = [&](int line, const std::string& why) {
        *err += path + ":" + std::to_string(line) + ": " + why + "\n";
        return false;
    };
    // The whole file is split before any option is looked at, so a malformed line near the end is
    // reported ahead of an unknown option near the top.
    if (!read_settings(text, about.name, sections, &settings, &bad_line, &reason)) return refuse(bad_line, reason);
    const Source from{true, &folders};
    WindowOptions others;  // another program's lines are checked, not used
    for (const Setting& s : settings) {
        const Option* option = find_option(s.name);
        if (option == nullptr) {
            // The hint appears only when the rest is a real option: "--size" gets it, "--sise"
            // does not.
            const bool dashes = s.name.substr(0, 2) == "--";
            return refuse(s.line, "unknown option '" + printable(s.name) + "'" +
                                      (dashes && find_option(std::string_view(s.name).substr(2)) != nullptr
                                           ? " (write it without --)"
                                           : ""));
        }
        if (option->where == Where::OneRun)
            return refuse(s.line, "'" + s.name + "' is for one run: give it on the command line");
        if (option->where == Where::CommandLine)
            return refuse(s.line, "'" + s.name + "' is for the command line only");
        // Lines are applied in file order, so a program's own section overrides the shared lines
        // above it. A bad value in another program's section still stops this one from starting.
        if (!set_value(s.name, s.value, from, s.ours ? o : &others)) {
            std::string why = invalid(s.value, s.name, *option);
            // Goes in before the closing bracket, so the message reads "(a folder that starts with
            // / or ~/)". The command line has no such rule, which is why kOptions does not state
            // it.
            if (s.name == "save-to") why.insert(why.size() - 1, " that starts with / or ~/");
            return refuse(s.line, why);
        }
    }
    return true;
}

}  // namespace

// Works in two passes. The first checks the arguments against a scratch WindowOptions and
// remembers them; then the settings file fills a fresh one and the remembered arguments are
// applied over it. This lets the command line win although it is read first. options is written
// only when the result is -1.
int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       const UserFolders& folders, WindowOptions* options, std::string* out,
                       std::string* err) {
    auto refuse = [&](const std::string& why) {
        *err += std::string(about.name) + ": " + why + "\n" + usage_line(about) + "Try '" +
                about.name + " --help' for more information.\n";
        return 2;
    };
    // The command line first, so that --help works whatever the file holds.
    std::vector<Given> given;
    bool options_end = false, from_menu = false;
    WindowOptions check;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The size test comes before arg[0], which an empty argument does not have. A lone "-" is
        // refused here too, and so is whatever follows "--", because the programs take no plain
        // arguments.
        if (options_end || arg.size() < 2 || arg[0] != '-')
            return refuse("unexpected argument '" + printable(arg) + "'");
        if (arg == "--") {
            options_end = true;
            continue;
        }
        std::string_view name;
        // Short options become their long names and share the path below. They must stand alone:
        // "-fh" is an unknown option, not two options.
        if (arg == "-f") name = "full-screen";
        else if (arg == "-h") name = "help";
        else if (arg == "-V") name = "version";
        else if (arg.substr(0, 2) == "--") name = arg.substr(2);
        else return refuse("unknown option '" + printable(arg) + "'");

        std::string_view value;
        bool has_value = false;
        // Only the first = splits, so "--record=a=b.gif" keeps "a=b.gif" as the value. has_value
        // tells "--record=", with an empty value, from "--record", which takes the next argument.
        if (const size_t eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        const Option* option = find_option(name);
        if (option == nullptr) return refuse("unknown option '" + printable(arg) + "'");
        if (!option->value) {
            if (has_value) return refuse("option '--" + printable(name) + "' takes no value");
            // Help ends the scan at once: arguments after it are not looked at, but a bad one
            // before it has already been refused.
            if (name == "help") {
                *out += help_text(about);
                return 0;
            }
            if (name == "version") {
                *out += std::string(about.name) + " " RING_VERSION "\n";
                return 0;
            }
            // Only noted here, because whether it matters depends on save-to, which the settings
            // file or a later argument may still give.
            if (name == "from-menu") from_menu = true;
            else given.push_back({option, "yes"});
            continue;
        }
        if (!has_value) {
            if (i + 1 >= argc) return refuse("option '--" + std::string(name) + "' needs a value");
            // The next argument is the value whatever it looks like, even when it starts with a
            // dash. The extra step of i keeps it from being read as an option.
            value = argv[++i];
        }
        // Checked now, while the argument is at hand, so a bad value is reported before the
        // settings file is opened.
        if (!set_value(name, value, Source{}, &check)) return refuse(invalid(value, "--" + std::string(name), *option));
        given.push_back({option, value});
    }
    WindowOptions o;
    if (!apply_settings_file(settings_file_path(folders), about, folders, &o, err)) return 2;
    // In the order given, so the last of a repeated option wins. The results can be ignored
    // because each value already passed the same call on check.
    for (const Given& g : given) set_value(g.option->name, g.value, Source{}, &o);
    // The Pictures folder is only a fallback: a save-to from either source comes first. With no
    // Pictures folder known, save_folder stays empty.
    if (o.save_folder.empty() && from_menu) {
        const std::string pictures = pictures_folder(folders);
        if (!pictures.empty()) o.save_folder = pictures + "/ringviewers";
    }
    *options = o;
    return -1;
}

int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       WindowOptions* options) {
    std::string out, err;
    const int status =
        parse_command_line(argc, argv, about, user_folders_from_environment(), options, &out, &err);
    std::fputs(err.c_str(), stderr);
    if (!out.empty()) {
        // Cleared so that an old error is not blamed for a failed write; if the write fails
        // without setting errno, EIO is reported instead.
        errno = 0;
        std::fputs(out.c_str(), stdout);
        // stdout is buffered, so a full disk or closed pipe may show only at the flush. ferror
        // also catches a failure during fputs itself.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            const int e = errno != 0 ? errno : EIO;
            std::fprintf(stderr, "%s: cannot write to standard output: %s\n", about.name, std::strerror(e));
            return 1;
        }
    }
    if (status >= 0) return status;
    if (!options->record_path.empty()) {
        // Created now, never over an existing file: a recording that cannot
        // be made is said before any window opens.
        options->record_fd = open(options->record_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (options->record_fd < 0) {
            // Kept at once, since the calls that build the message may change errno.
            const int e = errno;
            std::fprintf(stderr, "%s: cannot record into '%s': %s\n", about.name, printable(options->record_path).c_str(),
                         e == EEXIST ? "it exists, and a recording never writes over a file" : std::strerror(e));
            return 2;
        }
    }
    return -1;
}

}  // namespace pc
