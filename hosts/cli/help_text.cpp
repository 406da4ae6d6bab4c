// What --help says: the options, the keys of the program and the window,
// the settings file and the environment; and the usage line that a refusal
// shows too.
#include "hosts/cli/help_text.h"

#include "hosts/cli/install_paths.h"

namespace pc::cli {

namespace {

// The options, as option_words.cpp takes them.
constexpr const char* kOptionsHelp =
    "\n\nOptions:\n"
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
    "An on/off option also takes --OPTION=yes or no, and --no-OPTION.\n";

// The keys that the window takes for itself, with the names of the files
// they save.
std::string window_help(const std::string& name) {
    // The name stands in both file names, so its length widens these lines: the recording line is
    // 64 columns without it, and a name of up to 15 characters keeps that line within 79.
    return "\nIn the window:\n"
           "  Print Screen or Ctrl+F5   save a screenshot, " + name + "-NNNN.png\n"
           "  Ctrl+Shift+F5             start or stop a recording, " + name + "-NNNN.gif\n"
           "                            (Ctrl+Alt+F5 too, where the desktop lets it\n"
           "                            through)\n"
           "  Alt+Enter                 full screen or back\n"
           "  Pause                     hold the program until another key\n"
           "The title says \"saved NAME\" for a few seconds after each file, or \"not\n"
           "saved\" and why.\n";
}

// The settings file and where pictures go.
constexpr const char* kFilesHelp =
    "\nFiles:\n"
    "  ~/.config/ringviewers/ringviewers.conf (under $XDG_CONFIG_HOME when set)\n"
    "      settings: lines 'option = value' of the long options above without\n"
    "      '--' (size = 800x600, full-screen = yes; not record, help, version,\n"
    "      from-menu, config or print-settings), '#' or ';' comments, and\n"
    "      " RING_SECTIONS_HELP "\n"
    "  Screenshots and recordings go to the current folder, or to --save-to's;\n"
    "  with --from-menu (as the menu starts the programs) to ringviewers in the\n"
    "  Pictures folder (XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures),\n"
    "  made when first needed.\n";

// The driver file's folders, the installed one last.
std::string environment_help() {
    // The text stops at "then", with neither a blank nor a line end, because which of the two
    // comes next depends on the length of the folder added below.
    std::string t =
        "\nEnvironment:\n"
        "  BGIPATH  the folder of the driver file RINGGFX.DRV. Unset: the current\n"
        "           folder, then";
    // This is looked up anew on each call, so the help names the folder that belongs to the
    // executable now running, not a fixed one.
    std::string data = installed_data_folder();
    // The result is empty when the executable's path cannot be read; these words then keep the
    // sentence whole.
    if (data.empty()) data = "the installed data folder";
    // A long folder (a build tree, a deep prefix) takes a line of its own.
    constexpr size_t kSaid = 24;  // "           folder, then "
    // The 1 is the full stop added at the end. A folder of 54 bytes makes 24 + 54 + 1 = 79 and
    // stays on the line; one of 55 makes 80 and moves to the next, under the same 11-blank indent.
    // The folder itself is never broken, so a very long one still runs past column 79. The size is
    // in bytes, so a path with non-ASCII letters may move earlier than its width needs.
    t += kSaid + data.size() + 1 <= 79 ? " " : "\n           ";
    t += data;
    t += ".\n";
    return t;
}

}  // namespace

// The line ends itself, so that help_text can put the summary straight after it. The name must not
// be null, as it is joined as a C string.
std::string usage_line(const ProgramAbout& about) { return std::string("Usage: ") + about.name + " [OPTION]...\n"; }

// Each part has to fit the next one's line ends. The summary comes without a newline, since
// kOptionsHelp opens with two: one ends the summary's line, the other leaves a blank one. The
// later parts open with a single newline for their blank line, so about.keys must end with its own
// newline, or the blank line before the window's keys is lost.
std::string help_text(const ProgramAbout& about) {
    // The string from usage_line has to lead the sum: + joins the plain C strings after it only
    // because the left side is already a std::string.
    return usage_line(about) + about.summary + kOptionsHelp + "\nKeys:\n" + about.keys + window_help(about.name) +
           kFilesHelp + environment_help();
}

}  // namespace pc::cli
