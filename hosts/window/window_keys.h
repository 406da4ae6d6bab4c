// SDL events turned into PC key codes: the window host's input, kept apart
// from the window so that it runs (and is tested) without a display.
#pragma once

#include <SDL.h>

#include "hosts/window/x11_key_state.h"
#include "pc/keys.h"

namespace pc {

// The key press that an SDL key is, with Num Lock and Caps Lock ignored.
// Keypad keys act as the navigation keys without Num Lock; with it they are
// Key::Other, their text comes through SDL_TEXTINPUT.
KeyPress sdl_key_press(const SDL_Keysym& sym);

class SdlKeys {
  public:
    enum class Action {
        None,        // nothing for the program
        Queued,      // key codes went into the queue
        PrintScreen, // Print Screen or Ctrl+F5: save the picture on view
        FullScreen,  // Alt+Enter: toggle desktop full screen
        Record,      // Ctrl+Alt+F5 or Ctrl+Shift+F5: start or stop a recording
        Pause,       // Pause: hold the program until another key
        Resume,      // that key: the hold is over
        Quit,        // the window was closed
    };

    // Feeds one event; codes go into keys. Print Screen, Ctrl+F5, Alt+Enter,
    // the recording keys and Pause are the host's and never reach the queue,
    // nor does the key that ends a hold.
    Action feed(const SDL_Event& event, KeyQueue* keys);
    // Between Pause and the next key.
    bool held() const { return held_; }

  private:
    // A key's modifiers are those held when it went down. SDL's keysym.mod
    // is its idea of the keyboard when it sends the KEYDOWN, and when the
    // pointer enters the window SDL takes the keyboard's state of that
    // moment (an Alt pressed later included) ahead of keys already queued.
    // On X the key press's own state says what was held: SDL passes the X
    // event on (SDL_SYSWMEVENT) just before its KEYDOWN, and that wins.
    bool have_x_held_ = false;
    HeldModifiers x_held_;

    bool held_ = false;
    // SDL sends the text of a key right after its KEYDOWN, even with Alt
    // held (alt+x gives KEYDOWN x and TEXTINPUT "x"); such a key already
    // gave its code, so its text is dropped.
    bool drop_text_ = false;
};

}  // namespace pc
