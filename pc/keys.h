// The keyboard as the programs see it: PC key codes in a bounded queue, and
// the one table that turns host key events into those codes.
#pragma once

#include <cstddef>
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

// The PC's scan codes: the code after a 0 for a key without a character.
// Rows and runs are named by their first key (F1..F10 are F1 + 0..9).
namespace scan {
constexpr uint8_t ShiftTab = 15;
constexpr uint8_t AltQ = 16;  // Alt+Q W E R T Y U I O P: 16..25
constexpr uint8_t AltA = 30;  // Alt+A S D F G H J K L: 30..38
constexpr uint8_t AltZ = 44;  // Alt+Z X C V B N M: 44..50
constexpr uint8_t F1 = 59;
constexpr uint8_t F2 = 60;
constexpr uint8_t F4 = 62;
constexpr uint8_t F10 = 68;
constexpr uint8_t Home = 71;
constexpr uint8_t Up = 72;
constexpr uint8_t PageUp = 73;
constexpr uint8_t Left = 75;
constexpr uint8_t Right = 77;
constexpr uint8_t End = 79;
constexpr uint8_t Down = 80;
constexpr uint8_t PageDown = 81;
constexpr uint8_t Insert = 82;
constexpr uint8_t Delete = 83;
constexpr uint8_t ShiftF1 = 84;
constexpr uint8_t CtrlF1 = 94;
constexpr uint8_t AltF1 = 104;
constexpr uint8_t AltF10 = 113;
constexpr uint8_t CtrlLeft = 115;
constexpr uint8_t CtrlRight = 116;
constexpr uint8_t CtrlEnd = 117;
constexpr uint8_t CtrlPageDown = 118;
constexpr uint8_t CtrlHome = 119;
constexpr uint8_t Alt1 = 120;  // Alt+1 .. Alt+9: 120..128
constexpr uint8_t Alt0 = 129;
constexpr uint8_t CtrlPageUp = 132;
constexpr uint8_t F11 = 133;  // F12 one more; with Shift, Ctrl, Alt 135, 137, 139
constexpr uint8_t ShiftF11 = 135;
constexpr uint8_t CtrlF11 = 137;
constexpr uint8_t AltF11 = 139;
}  // namespace scan

// The plain codes of keys without a character.
namespace code {
constexpr uint8_t Backspace = 8;
constexpr uint8_t Tab = 9;
constexpr uint8_t Enter = 13;
constexpr uint8_t Escape = 27;
}  // namespace code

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

// The code point that UTF-8 text at s (n bytes) starts with: returns the
// bytes it takes, 1..4, or 0 when they are not well-formed UTF-8 (overlong,
// a surrogate, past U+10FFFF, cut short) or n is 0.
int utf8_decode(const unsigned char* s, size_t n, uint32_t* cp);

}  // namespace pc
