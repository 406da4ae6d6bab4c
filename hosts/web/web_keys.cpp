// Browser key events turned into PC key codes through the shared table.
#include "hosts/web/web_keys.h"

#include <cstring>

namespace pc {

namespace {

struct Named {
    const char* name;
    Key key;
};

// KeyboardEvent.key names of the keys without a character. The browser has
// applied Num Lock already: the keypad without it sends these names too.
constexpr Named kNamed[] = {
    {"Escape", Key::Escape},     {"Enter", Key::Enter},       {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},           {"Insert", Key::Insert},     {"Delete", Key::Delete},
    {"Home", Key::Home},         {"End", Key::End},           {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown}, {"ArrowLeft", Key::Left},    {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},        {"ArrowDown", Key::Down},    {"F1", Key::F1},
    {"F2", Key::F2},             {"F3", Key::F3},             {"F4", Key::F4},
    {"F5", Key::F5},             {"F6", Key::F6},             {"F7", Key::F7},
    {"F8", Key::F8},             {"F9", Key::F9},             {"F10", Key::F10},
    {"F11", Key::F11},           {"F12", Key::F12},
};

// The one code point that s holds, or 0 when it holds none or several (a key
// name such as "Enter") or is not well-formed UTF-8.
uint32_t single_code_point(const char* s) {
    const size_t len = std::strlen(s);
    uint32_t cp = 0;
    const int used = utf8_decode(reinterpret_cast<const unsigned char*>(s), len, &cp);
    return used > 0 && static_cast<size_t>(used) == len ? cp : 0;
}

// The letter or digit that a key with Alt held stands for: the layout's own
// where the browser reports it, else the key's place ("KeyQ", "Digit1"), as
// some systems give Alt combinations characters of their own.
KeyPress alt_key(uint32_t cp, const char* code) {
    KeyPress k;
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    if (cp >= 'a' && cp <= 'z') {
        k.key = Key::Letter;
        k.ch = static_cast<char>(cp);
    } else if (cp >= '0' && cp <= '9') {
        k.key = Key::Digit;
        k.ch = static_cast<char>(cp);
    } else if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') {
        k.key = Key::Letter;
        k.ch = static_cast<char>(code[3] - 'A' + 'a');
    } else if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0') {
        k.key = Key::Digit;
        k.ch = code[5];
    } else {
        k.key = Key::Other;  // Alt with any other character types nothing, as in the window
    }
    return k;
}

}  // namespace

KeyPress web_key_press(const WebKeyEvent& e) {
    KeyPress k;
    k.shift = e.shift;
    k.ctrl = e.ctrl && !e.altgr;
    k.alt = e.alt && !e.altgr;
    for (const Named& n : kNamed) {
        if (std::strcmp(e.key, n.name) == 0) {
            k.key = n.key;
            return k;
        }
    }
    return k;
}

int web_key_codes(const WebKeyEvent& e, uint8_t out[2]) {
    if (e.meta) return 0;
    const bool ctrl = e.ctrl && !e.altgr;
    const bool alt = e.alt && !e.altgr;

    const uint32_t cp = single_code_point(e.key);
    if (cp != 0) {
        // A key that types a character: its code comes from the text, as the
        // window takes it from text input, so that the layout decides.
        if (ctrl) return 0;
        if (alt) {
            KeyPress k = alt_key(cp, e.code);
            k.shift = e.shift;
            k.alt = true;
            return key_codes(k, out);
        }
        const int c = text_code(cp);
        if (c <= 0) return 0;
        out[0] = static_cast<uint8_t>(c);
        return 1;
    }

    const KeyPress k = web_key_press(e);
    if (k.key == Key::None || k.key == Key::F5 || k.key == Key::F11 || k.key == Key::F12) return 0;
    return key_codes(k, out);
}

}  // namespace pc
