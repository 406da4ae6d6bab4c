// Keyboard events of a web page turned into PC key codes through the shared
// table: the browser host's input, kept apart so that it builds anywhere.
#pragma once

#include <cstdint>

#include "pc/keys.h"

namespace pc {

// What the page hands over of a KeyboardEvent.
struct WebKeyEvent {
    const char* key = "";   // KeyboardEvent.key (UTF-8): "a", "<", "ArrowLeft", "F10"
    const char* code = "";  // KeyboardEvent.code, the key's place: "KeyA", "Digit1"
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool altgr = false;  // AltGraph: Ctrl and Alt then only pick the layout's character
};

// The key press a named (non-character) key is; Key::None for keys that are
// nothing here (modifiers, media keys, dead keys).
KeyPress web_key_press(const WebKeyEvent& e);

// The codes that a key gives the program, the same as the window gives for
// it; 0 when the key is left to the browser. The browser keeps what no viewer
// has a use for beyond its help page: Ctrl and Meta with a character key (copy,
// reload, zoom, new tab), F5, F11 and F12, and every key without a code.
int web_key_codes(const WebKeyEvent& e, uint8_t out[2]);

}  // namespace pc
