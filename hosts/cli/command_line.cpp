// The command line of a desktop program, parsed by hand: long options with
// "--name value" or "--name=value", "--no-name" for an on/off one, a few
// short ones, "--" to end them; the settings file's lines are the same
// options without "--" (settings_in_force.cpp), read under the command line.
#include "hosts/cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "hosts/cli/help_text.h"
#include "hosts/cli/option_words.h"
#include "hosts/cli/settings_in_force.h"
#include "pc/printable.h"

#ifndef RING_VERSION
#error "RING_VERSION comes from the build"
#endif

namespace pc {

namespace {

using namespace cli;

// What the command line asks for, as it is read.
struct Asked {
    struct Given {
        const Option* option;
        std::string_view value;
    };
    std::vector<Given> given;   // the options that set something, in order
    WindowOptions check;        // what they set, checked as they are read
    bool print = false;         // --print-settings
    std::string config;         // the settings file to read; empty: none
    bool config_named = false;  // by --config: it has to be there
};

// How reading an argument ends: on to the next, or the program's status at
// once (0 after --help or --version, 2 refused with the reason).
struct Outcome {
    int status = -1;
    std::string why;
};
const Outcome kGoOn{};
Outcome refused(std::string why) { return {2, std::move(why)}; }

// An argument's option name and its value after '=', if any: "--name=value",
// "--name", "-f". False for an argument that names no option of ours.
bool split_option(std::string_view arg, std::string_view* name, std::string_view* value, bool* has_value) {
    if (arg == "-f") *name = "full-screen";
    else if (arg == "-h") *name = "help";
    else if (arg == "-V") *name = "version";
    else if (arg.substr(0, 2) == "--") *name = arg.substr(2);
    else return false;
    *has_value = false;
    if (const size_t eq = name->find('='); eq != std::string_view::npos) {
        *value = name->substr(eq + 1);
        *name = name->substr(0, eq);
        *has_value = true;
    }
    return true;
}

// The option of that name, or the on/off one of --no-NAME (negated).
const Option* option_named(std::string_view name, bool* negated) {
    const Option* option = find_option(name, false);
    *negated = false;
    if (option == nullptr && name.substr(0, 3) == "no-") {
        option = find_option(name.substr(3), false);
        if (option != nullptr && option->kind != Kind::OnOff) option = nullptr;
        *negated = option != nullptr;
    }
    return option;
}

// A flag, or --no-NAME: what it does at once. value becomes "no" for a
// negated on/off option, which is then set as any other.
Outcome take_flag(const Option& option, const ProgramAbout& about, Asked* asked, std::string* out,
                  std::string_view* value) {
    const std::string_view flag = option.name;
    if (flag == "help") {
        *out += help_text(about);
        return {0, ""};
    }
    if (flag == "version") {
        *out += std::string(about.name) + " " RING_VERSION "\n";
        return {0, ""};
    }
    if (flag == "print-settings") asked->print = true;
    if (flag == "no-config") {
        asked->config.clear();
        asked->config_named = false;
    }
    *value = "no";
    return kGoOn;
}

// argv[*i], and the value after it where the option takes one.
Outcome read_option(int argc, const char* const* argv, int* i, const ProgramAbout& about, Asked* asked,
                    std::string* out) {
    const std::string_view arg = argv[*i];
    std::string_view name, value;
    bool has_value = false, negated = false;
    const Option* option = split_option(arg, &name, &value, &has_value) ? option_named(name, &negated) : nullptr;
    if (option == nullptr) return refused("unknown option " + quoted(arg));
    const std::string shown_name = "--" + printable(name, kQuoted);
    if (option->kind == Kind::Flag || negated) {
        if (has_value) return refused("option '" + shown_name + "' takes no value");
        const Outcome flag = take_flag(*option, about, asked, out, &value);
        if (flag.status >= 0 || option->kind == Kind::Flag) return flag;
    } else if (option->kind == Kind::OnOff && !has_value) {
        value = "yes";
    } else if (!has_value) {
        if (*i + 1 >= argc) return refused("option '" + shown_name + "' needs a value");
        value = argv[++*i];
    }
    if (std::string_view(option->name) == "config") {
        if (value.empty()) return refused(invalid(value, shown_name, *option));
        asked->config = std::string(value);
        asked->config_named = true;
        return kGoOn;
    }
    if (!set_value(option->name, value, Source{}, &asked->check)) return refused(invalid(value, shown_name, *option));
    asked->given.push_back({option, value});
    return kGoOn;
}

// The whole command line, read first, so that --help works whatever the
// settings file holds.
Outcome read_arguments(int argc, const char* const* argv, const ProgramAbout& about, Asked* asked,
                       std::string* out) {
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_end || arg.size() < 2 || arg[0] != '-') return refused("unexpected argument " + quoted(arg));
        if (arg == "--") {
            options_end = true;
            continue;
        }
        if (Outcome o = read_option(argc, argv, &i, about, asked, out); o.status >= 0) return o;
    }
    return kGoOn;
}

// The command line's options over the file's: it wins. A window's size on
// it asks for a window, over the file's full screen; with -f too it is the
// size to come back to.
void apply_given(const Asked& asked, WindowOptions* o, Origins* origins) {
    bool sized = false, full_given = false;
    for (const Asked::Given& g : asked.given) {
        set_value(g.option->name, g.value, Source{}, o);
        origins->set(g.option->name, "the command line");
        const std::string_view n = g.option->name;
        sized = sized || n == "size" || n == "scale";
        full_given = full_given || n == "full-screen";
    }
    if (sized && !full_given && o->full_screen) {
        o->full_screen = false;
        origins->set("full-screen", "the command line (--size or --scale: a window)");
    }
}

// Started from the menu with no folder set: ringviewers in the Pictures folder.
void menu_save_folder(const UserFolders& folders, WindowOptions* o, Origins* origins) {
    if (!o->save_folder.empty() || !o->from_menu) return;
    const std::string pictures = pictures_folder(folders);
    if (pictures.empty()) return;
    o->save_folder = pictures + "/ringviewers";
    origins->set("save-to", "--from-menu: ringviewers in the Pictures folder");
}

// Which file --print-settings names when none is read.
std::string no_file_note(const Asked& asked, const UserFolders& folders) {
    if (asked.config.empty() && !asked.config_named && folders.config_home.empty()) return "none (no home folder)";
    return "none (--no-config)";
}

}  // namespace

int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       const UserFolders& folders, WindowOptions* options, std::string* out,
                       std::string* err) {
    Asked asked;
    asked.config = settings_file_path(folders);
    const Outcome read = read_arguments(argc, argv, about, &asked, out);
    options->from_menu = asked.check.from_menu;
    if (read.status == 2)
        *err += std::string(about.name) + ": " + read.why + "\n" + usage_line(about) + "Try '" + about.name +
                " --help' for more information.\n";
    if (read.status >= 0) return read.status;
    WindowOptions o;
    Origins origins;
    std::string file_note = no_file_note(asked, folders);
    if (!asked.config.empty() &&
        !apply_settings_file(asked.config, asked.config_named, about, folders, &o, &origins, &file_note, err))
        return 2;
    apply_given(asked, &o, &origins);
    menu_save_folder(folders, &o, &origins);
    if (asked.print) {
        *out += settings_text(about, o, origins, file_note);
        options->from_menu = o.from_menu;
        return 0;
    }
    *options = o;
    return -1;
}

namespace {

// The --record file, created now and never over an existing one: a
// recording that cannot be made is said before any window opens. 2 then.
int open_recording(const ProgramAbout& about, WindowOptions* options, std::string* err) {
    options->record_fd = open(options->record_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (options->record_fd >= 0) return -1;
    const int e = errno;
    *err += std::string(about.name) + ": cannot record into '" + path_shown(options->record_path) + "': " +
            (e == EEXIST ? "it exists, and a recording never writes over a file" : std::strerror(e)) + "\n";
    return 2;
}

// What is asked for on standard output; false when it cannot be written.
bool write_out(const ProgramAbout& about, const std::string& out) {
    errno = 0;
    std::fputs(out.c_str(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const int e = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", about.name, std::strerror(e));
    return false;
}

}  // namespace

int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       WindowOptions* options, TellUser tell) {
    std::string out, err;
    int status = parse_command_line(argc, argv, about, user_folders_from_environment(), options, &out, &err);
    if (status < 0 && !options->record_path.empty()) status = open_recording(about, options, &err);
    std::fputs(err.c_str(), stderr);
    // What went wrong is the first line (the usage follows on the command line's).
    if (status == 2 && tell != nullptr)
        tell(options->from_menu, (std::string(about.name) + " cannot start").c_str(), err.substr(0, err.find('\n')));
    if (!out.empty() && !write_out(about, out)) return 1;
    return status;
}

}  // namespace pc
