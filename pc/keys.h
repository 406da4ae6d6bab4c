// The keyboard as the programs see it: PC key codes in a bounded queue, and
// the one table that turns host key events into those codes.
#pragma once

#include <cstdint>

namespace pc {

// Keys typed faster than they are read wait here in order. A key that does
// not fit whole (an extended key needs two codes) is dropped.
class KeyQueue {
  public:
    static constexpr int kCapacity = 64;
    bool push(const uint8_t* codes, int n);
    bool push(uint8_t code) { return push(&code, 1); }
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    uint8_t pop();  // 0 when empty
    void clear() { head_ = count_ = 0; }

  private:
    uint8_t buf_[kCapacity] = {};
    int head_ = 0;
    int count_ = 0;
};

// Host keys, named independently of any toolkit so that every presenter
// feeds the same table.
enum class Key : uint8_t {
    None,
    Escape, Enter, Backspace, Tab, Space,
    Insert, Delete, Home, End, PageUp, PageDown, Left, Right, Up, Down,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Letter,  // ch holds 'a'..'z'
    Digit,   // ch holds '0'..'9'
    Other,   // any other key with a character; its text comes separately
};

struct KeyPress {
    Key key = Key::None;
    char ch = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The codes that a key press gives by itself: 0 and the scan code for keys
// without a character, plain control codes (Enter 13, Ctrl+A 1, ...). Keys
// that type a character give nothing here unless Ctrl or Alt is held: their
// code comes from the text (text_code). Returns how many codes it wrote.
int key_codes(const KeyPress& k, uint8_t out[2]);

// The code of a typed character: ASCII as itself, others as their code page
// 437 code; -1 when there is none.
int text_code(uint32_t codepoint);

}  // namespace pc
