// SDL key and text events turned into PC key codes through the shared table.
#include "hosts/window/window_keys.h"

#include <cstring>

namespace pc {

namespace {

// Keypad keys by position, so that the layout's Num Lock handling does not
// matter: without Num Lock they are the navigation keys.
Key keypad_key(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_KP_7: return Key::Home;
        case SDL_SCANCODE_KP_8: return Key::Up;
        case SDL_SCANCODE_KP_9: return Key::PageUp;
        case SDL_SCANCODE_KP_4: return Key::Left;
        case SDL_SCANCODE_KP_6: return Key::Right;
        case SDL_SCANCODE_KP_1: return Key::End;
        case SDL_SCANCODE_KP_2: return Key::Down;
        case SDL_SCANCODE_KP_3: return Key::PageDown;
        case SDL_SCANCODE_KP_0: return Key::Insert;
        case SDL_SCANCODE_KP_PERIOD: return Key::Delete;
        case SDL_SCANCODE_KP_5: return Key::None;
        default: return Key::Other;
    }
}

bool is_keypad_digit(SDL_Scancode sc) {
    return (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) || sc == SDL_SCANCODE_KP_PERIOD;
}

// SDL's modifiers with Shift, Ctrl and Alt as they were held (the locks
// and the rest kept).
Uint16 with_held(Uint16 mod, const HeldModifiers& held) {
    mod &= static_cast<Uint16>(~(KMOD_SHIFT | KMOD_CTRL | KMOD_ALT));
    if (held.shift) mod |= KMOD_LSHIFT;
    if (held.ctrl) mod |= KMOD_LCTRL;
    if (held.alt) mod |= KMOD_LALT;
    return mod;
}

}  // namespace

KeyPress sdl_key_press(const SDL_Keysym& sym) {
    KeyPress k;
    k.shift = (sym.mod & KMOD_SHIFT) != 0;
    k.ctrl = (sym.mod & KMOD_CTRL) != 0;
    k.alt = (sym.mod & KMOD_ALT) != 0;

    if (sym.scancode == SDL_SCANCODE_KP_ENTER) {
        k.key = Key::Enter;
        return k;
    }
    if (is_keypad_digit(sym.scancode) || sym.scancode == SDL_SCANCODE_KP_5) {
        k.key = (sym.mod & KMOD_NUM) ? Key::Other : keypad_key(sym.scancode);
        return k;
    }

    const SDL_Keycode c = sym.sym;
    if (c >= SDLK_a && c <= SDLK_z) {
        k.key = Key::Letter;
        k.ch = static_cast<char>(c);
        return k;
    }
    if (c >= SDLK_0 && c <= SDLK_9) {
        k.key = Key::Digit;
        k.ch = static_cast<char>(c);
        return k;
    }
    if (c >= SDLK_F1 && c <= SDLK_F12) {
        k.key = static_cast<Key>(static_cast<int>(Key::F1) + (c - SDLK_F1));
        return k;
    }
    switch (c) {
        case SDLK_ESCAPE: k.key = Key::Escape; break;
        case SDLK_RETURN: k.key = Key::Enter; break;
        case SDLK_BACKSPACE: k.key = Key::Backspace; break;
        case SDLK_TAB: k.key = Key::Tab; break;
        case SDLK_SPACE: k.key = Key::Space; break;
        case SDLK_INSERT: k.key = Key::Insert; break;
        case SDLK_DELETE: k.key = Key::Delete; break;
        case SDLK_HOME: k.key = Key::Home; break;
        case SDLK_END: k.key = Key::End; break;
        case SDLK_PAGEUP: k.key = Key::PageUp; break;
        case SDLK_PAGEDOWN: k.key = Key::PageDown; break;
        case SDLK_LEFT: k.key = Key::Left; break;
        case SDLK_RIGHT: k.key = Key::Right; break;
        case SDLK_UP: k.key = Key::Up; break;
        case SDLK_DOWN: k.key = Key::Down; break;
        default:
            // Modifiers and keys without a character of their own are
            // nothing; a printable keycode (< 0x80) types its text.
            k.key = (c > 0 && c < 0x80) ? Key::Other : Key::None;
            break;
    }
    return k;
}

SdlKeys::Action SdlKeys::feed(const SDL_Event& event, KeyQueue* keys) {
    switch (event.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_WINDOWEVENT:
            return event.window.event == SDL_WINDOWEVENT_CLOSE ? Action::Quit : Action::None;
        case SDL_SYSWMEVENT:
            have_x_held_ = x11_key_press_modifiers(event, &x_held_);
            return Action::None;
        case SDL_KEYDOWN: {
            SDL_Keysym sym = event.key.keysym;
            if (have_x_held_) sym.mod = with_held(sym.mod, x_held_);
            have_x_held_ = false;
            const bool alt = (sym.mod & KMOD_ALT) != 0;
            drop_text_ = alt || (sym.mod & KMOD_CTRL) != 0;
            // Ctrl+F5 beside Print Screen, which desktops often keep for
            // themselves; with Alt or Shift as well it is the recording key.
            if (sym.scancode == SDL_SCANCODE_PRINTSCREEN ||
                (sym.scancode == SDL_SCANCODE_F5 && (sym.mod & KMOD_CTRL) != 0 &&
                 (sym.mod & (KMOD_ALT | KMOD_SHIFT)) == 0))
                return event.key.repeat ? Action::None : Action::PrintScreen;
            // X servers and Wayland compositors keep Ctrl+Alt+F5 for switching
            // consoles, so Ctrl+Shift+F5 does the same. By scancode: where
            // Ctrl+Alt+F5 arrives, its keysym is the console switch's.
            if ((sym.mod & KMOD_CTRL) != 0 && (alt || (sym.mod & KMOD_SHIFT) != 0) &&
                sym.scancode == SDL_SCANCODE_F5)
                return event.key.repeat ? Action::None : Action::Record;
            if (alt && (sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER))
                return event.key.repeat ? Action::None : Action::FullScreen;
            if (sym.scancode == SDL_SCANCODE_PAUSE) {
                if (event.key.repeat) return Action::None;
                held_ = true;
                return Action::Pause;
            }
            if (held_) {
                // A modifier alone does not end the hold; the key that does
                // is dropped, and its text with it.
                if (sdl_key_press(sym).key == Key::None || event.key.repeat) return Action::None;
                held_ = false;
                drop_text_ = true;
                return Action::Resume;
            }
            uint8_t out[2];
            const int n = key_codes(sdl_key_press(sym), out);
            return n > 0 && keys->push(out, n) ? Action::Queued : Action::None;
        }
        case SDL_TEXTINPUT: {
            if (drop_text_ || held_) {
                drop_text_ = false;
                return Action::None;
            }
            const auto* s = reinterpret_cast<const unsigned char*>(event.text.text);
            const void* nul = std::memchr(event.text.text, '\0', sizeof event.text.text);
            const unsigned char* end =
                nul != nullptr ? static_cast<const unsigned char*>(nul) : s + sizeof event.text.text;
            bool queued = false;
            while (s < end) {
                uint32_t cp = 0;
                const int used = utf8_decode(s, static_cast<size_t>(end - s), &cp);
                s += used > 0 ? used : 1;  // a malformed byte types nothing
                if (used == 0) continue;
                const int code = text_code(cp);
                if (code >= 0 && keys->push(static_cast<uint8_t>(code))) queued = true;
            }
            return queued ? Action::Queued : Action::None;
        }
        default:
            return Action::None;
    }
}

}  // namespace pc
