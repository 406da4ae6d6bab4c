// The user's folders from the environment and user-dirs.dirs.
#include "hosts/cli/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

std::string read_small_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(64 * 1024, '\0');  // user-dirs.dirs is a few lines
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// The double-quoted value at the start of v, its escapes undone; false when
// it is not one or it holds what a shell would expand.
bool quoted(std::string_view v, std::string* out) {
    if (v.size() < 2 || v.front() != '"') return false;
    std::string r;
    for (size_t i = 1; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '"') {
            *out = r;
            return true;
        }
        if (c == '\\') {
            if (++i == v.size()) return false;
            r += v[i];
        } else if (c == '$' || c == '`') {
            if (c == '$' && r.empty() && v.substr(i, 5) == "$HOME") {
                r += '\x01';  // a mark for $HOME, put in below
                i += 4;
                continue;
            }
            return false;
        } else {
            r += c;
        }
    }
    return false;
}

}  // namespace

UserFolders user_folders_from_environment() {
    UserFolders f;
    f.home = env("HOME");
    if (f.home.empty() || f.home[0] != '/') {
        f.home.clear();
        if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
            f.home = pw->pw_dir;
    }
    // Relative paths are not valid here: they would depend on the current folder.
    f.config_home = env("XDG_CONFIG_HOME");
    if (f.config_home.empty() || f.config_home[0] != '/')
        f.config_home = f.home.empty() ? "" : f.home + "/.config";
    return f;
}

std::string settings_file_path(const UserFolders& folders) {
    if (folders.config_home.empty()) return {};
    return folders.config_home + "/ringviewers/ringviewers.conf";
}

std::string pictures_dir_from(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line, found;
    while (std::getline(lines, line)) {
        std::string_view l = line;
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        if (l.substr(0, key.size()) != key) continue;
        std::string v;
        if (!quoted(l.substr(key.size()), &v)) {
            found.clear();  // the last one decides, as in a shell
            continue;
        }
        if (!v.empty() && v[0] == '\x01') {
            if (home.empty() || (v.size() > 1 && v[1] != '/')) {  // "$HOMEX" is another variable
                found.clear();
                continue;
            }
            v = home + v.substr(1);
        }
        found = (!v.empty() && v[0] == '/') ? v : "";
    }
    // "$HOME" itself is how the file says the folder is not used.
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    if (found == home) return {};
    return found;
}

std::string pictures_folder(const UserFolders& folders) {
    if (folders.home.empty()) return {};
    if (!folders.config_home.empty()) {
        const std::string dir = pictures_dir_from(read_small_file(folders.config_home + "/user-dirs.dirs"), folders.home);
        if (!dir.empty()) return dir;
    }
    return folders.home + "/Pictures";
}

bool make_folders(const std::string& folder) {
    if (folder.empty()) return true;
    for (size_t at = 1;; ++at) {
        at = folder.find('/', at);
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace pc
