// The user's own folders as the desktop names them: the home folder, the
// configuration folder (XDG_CONFIG_HOME) and the Pictures folder
// (XDG_PICTURES_DIR in user-dirs.dirs), read without running a shell.
#pragma once

#include <string>

namespace pc {

struct UserFolders {
    std::string home;         // empty when there is none
    std::string config_home;  // $XDG_CONFIG_HOME when absolute, else home/.config
};

// From $HOME (or the password database) and $XDG_CONFIG_HOME.
UserFolders user_folders_from_environment();

// config_home/ringviewers/ringviewers.conf; empty without a config_home.
std::string settings_file_path(const UserFolders& folders);

// XDG_PICTURES_DIR from config_home/user-dirs.dirs when it is "$HOME/..." or
// an absolute path, else home/Pictures; empty without a home.
std::string pictures_folder(const UserFolders& folders);

// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs: only
// "$HOME/..." and absolute paths count, with backslash escapes; anything
// that a shell would expand further (another $, a backquote) is refused.
// Empty when there is none that counts.
std::string pictures_dir_from(const std::string& text, const std::string& home);

// Makes folder and the folders above it that are missing (mode 0755 less the
// umask); false with errno when one cannot be made.
bool make_folders(const std::string& folder);

}  // namespace pc
