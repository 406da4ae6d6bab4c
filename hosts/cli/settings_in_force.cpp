// The settings in force: the settings file read over the defaults, and
// written back as one for --print-settings.
#include "hosts/cli/settings_in_force.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/cli/option_words.h"
#include "hosts/cli/settings_file.h"
#include "pc/printable.h"

#ifndef RING_PROGRAM_NAMES
#error "RING_PROGRAM_NAMES comes from the build"
#endif

namespace pc::cli {

namespace {

// The whole of a settings file into text; 0, or the errno of the failure.
int read_text_file(const std::string& path, std::string* text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not hang the start
    if (fd < 0) return errno;
    struct stat st;
    int e = 0;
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
        if (text->size() > (1 << 20)) e = EFBIG;
    }
    close(fd);
    return e;
}

// Why a settings file cannot be read, from read_text_file's errno.
std::string read_fault(int e) {
    if (e == EINVAL) return "not a regular file";
    if (e == EFBIG) return "too large for a settings file (over 1 MiB)";
    return std::strerror(e);
}

// The suite's programs (the build's list): one file serves them all.
std::vector<std::string> program_sections() {
    std::vector<std::string> sections;
    for (std::string_view names = RING_PROGRAM_NAMES; !names.empty();) {
        const size_t end = std::min(names.find(' '), names.size());
        if (end > 0) sections.emplace_back(names.substr(0, end));
        names.remove_prefix(std::min(end + 1, names.size()));
    }
    return sections;
}

// One line of the file over o: empty, with the option's own name in name;
// or why it is refused.
std::string apply_setting(const Setting& s, const Source& from, WindowOptions* o, const char** name) {
    const Option* option = find_option(s.name, true);
    if (option == nullptr) {
        const bool dashes = s.name.substr(0, 2) == "--";
        return "unknown option " + quoted(s.name) +
               (dashes && find_option(std::string_view(s.name).substr(2), true) != nullptr ? " (write it without --)"
                                                                                          : "");
    }
    if (option->where == Where::OneRun) return quoted(s.name) + " is for one run: give it on the command line";
    if (option->where == Where::CommandLine) return quoted(s.name) + " is for the command line only";
    if (!set_value(option->name, s.value, from, o)) {
        std::string why = invalid(s.value, option->name, *option);
        if (std::string_view(option->name) == "save-to") why.insert(why.size() - 1, " that starts with / or ~/");
        return why;
    }
    *name = option->name;
    return "";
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

// The lines of --print-settings' text, each under where it comes from.
struct Lines {
    std::string* text;
    const Origins* origins;
    void set(const char* name, const std::string& value) const {
        const std::string& where = origins->get(name);
        *text += "\n# " + (where.empty() ? std::string("default") : where) + "\n" + name + " = " + value + "\n";
    }
    void unset(const char* name, const char* meaning) const {
        *text += std::string("\n# ") + name + ": not set, so " + meaning + "\n";
    }
};

// save-to as a line where one can hold it, and this run's record file as a
// comment: no settings line takes it.
void folder_lines(const Lines& lines, const WindowOptions& o) {
    std::string folder;
    if (o.save_folder.empty())
        lines.unset("save-to", "the current folder");
    else if (folder_value(o.save_folder, &folder))
        lines.set("save-to", folder);
    else
        *lines.text += "\n# save-to: " + printable(o.save_folder, kPathShown) + " (" + lines.origins->get("save-to") +
                       "), which a settings line cannot hold\n";
    if (!o.record_path.empty())
        *lines.text += "\n# record: " + printable(o.record_path, kPathShown) + " (the command line), for this run only\n";
}

}  // namespace

void Origins::set(std::string_view name, const std::string& where) {
    if (name == "scale") name = "size";
    for (size_t i = 0; i < std::size(kShown); ++i)
        if (name == kShown[i]) of[i] = where;
}

const std::string& Origins::get(std::string_view name) const {
    size_t i = 0;
    while (i + 1 < std::size(kShown) && name != kShown[i]) ++i;
    return of[i];
}

bool apply_settings_file(const std::string& path, bool named, const ProgramAbout& about, const UserFolders& folders,
                         WindowOptions* o, Origins* origins, std::string* note, std::string* err) {
    const std::string shown = path_shown(path);
    std::string text;
    if (const int e = read_text_file(path, &text); e != 0) {
        if (!named && (e == ENOENT || e == ENOTDIR)) {  // no settings: the defaults
            *note = shown + " (none there)";
            return true;
        }
        *err += shown + ": " + read_fault(e) + "\n";
        return false;
    }
    *note = shown;
    std::vector<Setting> settings;
    int bad_line = 0;
    std::string reason;
    if (read_settings(text, about.name, program_sections(), &settings, &bad_line, &reason)) {
        const Source from{true, &folders};
        for (const Setting& s : settings) {
            const char* name = nullptr;
            reason = apply_setting(s, from, o, &name);
            if (!reason.empty()) {
                bad_line = s.line;
                break;
            }
            origins->set(name, shown + ":" + std::to_string(s.line));
        }
        if (reason.empty()) return true;
    }
    *err += shown + ":" + std::to_string(bad_line) + ": " + reason + "\n";
    return false;
}

std::string settings_text(const ProgramAbout& about, const WindowOptions& o, const Origins& origins,
                          const std::string& file_note) {
    std::string t = std::string("# The settings ") + about.name +
                    " starts with, as a settings file: above each\n"
                    "# line, where it comes from.\n"
                    "# Settings file: " + file_note + "\n";
    const Lines lines{&t, &origins};
    lines.set("full-screen", o.full_screen ? "yes" : "no");
    if (o.width > 0 && o.height > 0)
        lines.set("size", std::to_string(o.width) + "x" + std::to_string(o.height));
    else
        lines.unset("size", "960x720 where the screen has room, else 640x480");
    lines.set("filter", word_of(o.filter));
    lines.set("presenter", word_of(o.presenter));
    if (o.refresh_hz >= 0)
        lines.set("refresh", std::to_string(o.refresh_hz));
    else
        lines.unset("refresh", "the driver's rate (70 Hz, EGA 60 Hz)");
    lines.set("screenshot", word_of(o.shot));
    lines.set("record-limit", bytes_text(o.record_limit));
    folder_lines(lines, o);
    return t;
}

}  // namespace pc::cli
