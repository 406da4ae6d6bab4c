// Text mode: the terminal, and what the program wrote kept for a message
// window when it was started from a menu.
#include "hosts/window/window_impl.h"

#include <algorithm>

#include "hosts/terminal/terminal.h"
#include "hosts/window/message_box.h"

namespace pc {

void WindowHost::text_write(const char* s, size_t n) {
    terminal_write(s, n);
    constexpr size_t kTold = 4096;  // a message or two, never a flood
    if (impl_->options.from_menu) impl_->told.append(s, std::min(n, kTold - std::min(kTold, impl_->told.size())));
}

// A key in text mode: the program waits for one after a message (its
// graphics cannot start). With no terminal, the message window is where the
// user reads it, and closing it is the key.
int WindowHost::text_getch() {
    Impl& m = *impl_;
    if (!m.told.empty()) {
        std::string text;
        text.swap(m.told);
        const std::string title = m.opened ? m.name : m.name + " cannot start";
        if (!m.unheard && tell_menu_user(m.options.from_menu, title.c_str(), text)) return '\r';
    }
    return terminal_getch();
}

int WindowHost::text_getc() {
    return terminal_getc();
}

void WindowHost::text_restore() {
    terminal_restore();
}

}  // namespace pc
