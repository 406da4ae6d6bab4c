// SDL's message window, which needs no toolkit: the only word a menu user
// gets of a program that cannot start.
#include "hosts/window/message_box.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include <unistd.h>

#include "hosts/window/x11_probe.h"

namespace pc {

namespace {

// A line of the window's text: wide enough for a message, narrow enough for
// a 640-pixel screen in SDL's font.
constexpr size_t kColumns = 72;

// How long a display may take to answer before the window is given up.
constexpr int kDisplayAnswerMs = 2000;

}  // namespace

bool no_terminal_to_tell(bool from_menu) { return from_menu && isatty(STDERR_FILENO) == 0; }

std::string wrap_lines(const std::string& text, size_t columns) {
    std::string out;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        while (line.size() > columns) {
            size_t cut = line.rfind(' ', columns);
            const bool at_space = cut != std::string_view::npos && cut > 0;
            if (!at_space) cut = columns;
            out.append(line.substr(0, cut));
            out += '\n';
            line.remove_prefix(at_space ? cut + 1 : cut);
        }
        out.append(line);
        if (nl != std::string_view::npos) out += '\n';
    }
    return out;
}

bool tell_menu_user(bool from_menu, const char* title, const std::string& text) {
    if (!no_terminal_to_tell(from_menu)) return false;
    // Xlib would wait for a display that takes the connection and never
    // answers for good: it is asked first, with a bound.
    if (std::getenv("DISPLAY") != nullptr) {
        if (x11_display_answers(nullptr, kDisplayAnswerMs) != DisplayAnswer::Opened) return false;
    } else if (std::getenv("WAYLAND_DISPLAY") == nullptr) {
        return false;  // no display to show it on
    }
    SDL_SetMainReady();
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, wrap_lines(text, kColumns).c_str(), nullptr) == 0;
}

}  // namespace pc
