// The key queue and the table from host keys to PC key codes.
#include "pc/keys.h"

namespace pc {

// All or nothing: with 63 codes held, a two-code key is refused whole, so a 0 never enters the
// queue without its scan code.
bool KeyQueue::push(const uint8_t* codes, int n) {
    if (n <= 0 || n > kCapacity - count_) return false;
    // The write position wraps round the ring: with head_ 62 and count_ 1, two codes land in slots
    // 63 and 0.
    for (int i = 0; i < n; ++i) buf_[(head_ + count_ + i) % kCapacity] = codes[i];
    count_ += n;
    return true;
}

uint8_t KeyQueue::pop() {
    // A 0 is also the first code of an extended key, so a caller that must tell the two apart asks
    // empty() first.
    if (count_ == 0) return 0;
    const uint8_t c = buf_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return c;
}

namespace {

// Scan codes of the letter keys under Alt, in keyboard rows.
int alt_letter_scan(char ch) {
    // Scan codes run on without gaps along a row, so the place in the string is the offset: 'd' is
    // 2 in the second row, giving 30 + 2 = 32.
    static const char* const rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int first[] = {scan::AltQ, scan::AltA, scan::AltZ};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i] != '\0'; ++i)
            if (rows[r][i] == ch) return first[r] + i;
    return -1;
}

int extended(uint8_t out[2], int scan_code) {
    out[0] = 0;
    out[1] = static_cast<uint8_t>(scan_code);
    return 2;
}

int plain(uint8_t out[2], int code) {
    out[0] = static_cast<uint8_t>(code);
    return 1;
}

}  // namespace

int key_codes(const KeyPress& k, uint8_t out[2]) {
    switch (k.key) {
        case Key::None:
        case Key::Other:
            return 0;
        case Key::Space:
            return 0;  // its text gives the code
        case Key::Escape: return plain(out, code::Escape);
        case Key::Enter: return plain(out, code::Enter);
        case Key::Backspace: return plain(out, code::Backspace);
        case Key::Tab: return k.shift ? extended(out, scan::ShiftTab) : plain(out, code::Tab);
        case Key::Insert: return extended(out, scan::Insert);
        case Key::Delete: return extended(out, scan::Delete);
        case Key::Home: return extended(out, k.ctrl ? scan::CtrlHome : scan::Home);
        case Key::Up: return extended(out, scan::Up);
        case Key::PageUp: return extended(out, k.ctrl ? scan::CtrlPageUp : scan::PageUp);
        case Key::Left: return extended(out, k.ctrl ? scan::CtrlLeft : scan::Left);
        case Key::Right: return extended(out, k.ctrl ? scan::CtrlRight : scan::Right);
        case Key::End: return extended(out, k.ctrl ? scan::CtrlEnd : scan::End);
        case Key::Down: return extended(out, scan::Down);
        case Key::PageDown: return extended(out, k.ctrl ? scan::CtrlPageDown : scan::PageDown);
        case Key::F11:
        case Key::F12: {
            const int i = k.key == Key::F11 ? 0 : 1;
            // F11 and F12 do not follow on from F10's codes, hence their own bases. Alt wins over
            // Ctrl, and Ctrl over Shift; Shift+F12 gives 135 + 1 = 136.
            const int base = k.alt ? scan::AltF11 : k.ctrl ? scan::CtrlF11 : k.shift ? scan::ShiftF11 : scan::F11;
            return extended(out, base + i);
        }
        case Key::Letter:
            // Keeps alt_letter_scan from returning -1, which extended would store as 255.
            if (k.ch < 'a' || k.ch > 'z') return 0;
            if (k.alt) return extended(out, alt_letter_scan(k.ch));
            // Ctrl+C gives 3; Ctrl+M gives 13, the same code as Enter.
            if (k.ctrl) return plain(out, k.ch - 'a' + 1);
            return 0;
        case Key::Digit:
            if (k.ch < '0' || k.ch > '9') return 0;
            // Zero comes after nine here, so it has its own constant; Alt+5 gives 120 + 4 = 124.
            if (k.alt) return extended(out, k.ch == '0' ? scan::Alt0 : scan::Alt1 + (k.ch - '1'));
            return 0;
        default:
            break;
    }
    // F1..F10
    const int i = static_cast<int>(k.key) - static_cast<int>(Key::F1);
    if (i < 0 || i > 9) return 0;
    // Shift+F3 has i = 2 and gives 84 + 2 = 86.
    const int base = k.alt ? scan::AltF1 : k.ctrl ? scan::CtrlF1 : k.shift ? scan::ShiftF1 : scan::F1;
    return extended(out, base + i);
}

}  // namespace pc
