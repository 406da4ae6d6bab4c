// Text mode on the terminal: output written at once, and single keys read in
// raw mode with the terminal put back on every way out (signals.cpp covers
// the signals).
#include "hosts/terminal/terminal.h"

#include "hosts/terminal/signals.h"
#include "pc/keys.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace pc {

namespace {

// The terminal as it was found, and whether it is in raw mode now. Both are
// read by the signal handlers, which may only call async-signal-safe code.
termios g_saved;
volatile sig_atomic_t g_raw = 0;
termios g_raw_mode;

// A scan code still to be returned after a 0 (an escape sequence of a key
// without a character, read as one key).
int g_pending = -1;

void enter_raw() {
    g_raw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_mode);
}

// Until fd can be read (POLLIN) or written (POLLOUT), or the call will tell
// why not.
bool wait_ready(int fd, short events) {
    pollfd p = {fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, -1);
        if (r < 0 && errno == EINTR) continue;
        return r > 0 && (p.revents & (events | POLLHUP)) != 0;
    }
}

// A descriptor left non-blocking by whoever shares it: "not now" is not an
// end; wait as a blocking call would.
bool would_block(ssize_t n) { return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK); }

int read_byte() {
    for (;;) {
        unsigned char c;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        if (would_block(n) && wait_ready(STDIN_FILENO, POLLIN)) continue;
        return -1;  // end of input or an error: never wait again
    }
}

// Whether another byte is there at once (the rest of an escape sequence
// arrives in the same write as its ESC).
bool byte_ready() {
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, 0);
        if (r < 0 && errno == EINTR) continue;
        return r > 0 && (p.revents & POLLIN);
    }
}

// The key of a terminal's key sequence (after ESC): CSI "[A".."[D",
// "[1~".."[6~", "[H", "[F", "[11~".."[21~" and SS3 "OP".."OS", "OH", "OF".
// Key::None when it is none of them.
Key key_of_sequence(const char* seq, int n) {
    if (n == 2 && (seq[0] == '[' || seq[0] == 'O')) {
        switch (seq[1]) {
            case 'A': return Key::Up;
            case 'B': return Key::Down;
            case 'C': return Key::Right;
            case 'D': return Key::Left;
            case 'H': return Key::Home;
            case 'F': return Key::End;
            case 'P': return Key::F1;
            case 'Q': return Key::F2;
            case 'R': return Key::F3;
            case 'S': return Key::F4;
            default: return Key::None;
        }
    }
    if (n >= 3 && seq[0] == '[' && seq[n - 1] == '~') {
        int v = 0;
        for (int i = 1; i < n - 1; ++i) {
            if (seq[i] < '0' || seq[i] > '9') return Key::None;
            v = v * 10 + (seq[i] - '0');
        }
        switch (v) {
            case 1: case 7: return Key::Home;
            case 2: return Key::Insert;
            case 3: return Key::Delete;
            case 4: case 8: return Key::End;
            case 5: return Key::PageUp;
            case 6: return Key::PageDown;
            case 11: return Key::F1;
            case 12: return Key::F2;
            case 13: return Key::F3;
            case 14: return Key::F4;
            case 15: return Key::F5;
            case 17: return Key::F6;
            case 18: return Key::F7;
            case 19: return Key::F8;
            case 20: return Key::F9;
            case 21: return Key::F10;
            default: return Key::None;
        }
    }
    return Key::None;
}

// One key in raw mode: a byte, or a whole escape sequence taken as one key
// so that its tail is not left for the next read (or the shell).
int read_key() {
    const int c = read_byte();
    if (c != code::Escape || !byte_ready()) return c;
    char seq[16];
    int n = 0;
    while (n < static_cast<int>(sizeof seq) && byte_ready()) {
        const int b = read_byte();
        if (b < 0) break;
        seq[n++] = static_cast<char>(b);
        // A sequence ends with its final byte: after "O" one letter, after
        // "[" the first byte in '@'..'~'.
        if (n == 1 && seq[0] != '[' && seq[0] != 'O') break;
        if (n >= 2 && (seq[0] == 'O' || (b >= '@' && b <= '~'))) break;
    }
    if (n == 1 && seq[0] != '[' && seq[0] != 'O') return seq[0];  // Alt+key: the key
    // The same table as every other host: 0 and the scan code.
    KeyPress press;
    press.key = key_of_sequence(seq, n);
    uint8_t codes[2];
    if (key_codes(press, codes) != 2) return code::Escape;
    g_pending = codes[1];
    return codes[0];
}

}  // namespace

void terminal_write(const char* s, size_t n) {
    std::fflush(stdout);  // keep order with anything written through stdio
    while (n > 0) {
        const ssize_t w = write(STDOUT_FILENO, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (would_block(w) && wait_ready(STDOUT_FILENO, POLLOUT)) continue;
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

int terminal_getch() {
    if (g_pending >= 0) {
        const int scan = g_pending;
        g_pending = -1;
        return scan;
    }
    if (!isatty(STDIN_FILENO)) return read_byte();

    termios now;
    if (tcgetattr(STDIN_FILENO, &now) != 0) return read_byte();
    g_saved = now;
    g_raw_mode = now;
    g_raw_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    g_raw_mode.c_cc[VMIN] = 1;
    g_raw_mode.c_cc[VTIME] = 0;
    install_signal_handlers();
    enter_raw();
    const int key = read_key();
    terminal_restore();
    return key;
}

int terminal_getc() {
    return read_byte();
}

void terminal_restore() {
    if (!g_raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    g_raw = 0;
}

bool terminal_suspend() {
    const bool was_raw = g_raw != 0;
    terminal_restore();
    return was_raw;
}

void terminal_resume() { enter_raw(); }

}  // namespace pc
