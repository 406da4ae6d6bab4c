// Control characters out of quoted text.
#include "pc/printable.h"

namespace pc {

// Copies text byte by byte with control characters replaced by '?'; the overload with a limit
// shortens long text first and then passes it through the same filter.
std::string printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Unsigned, or bytes from 0x80 up could be negative and pass for controls below 32.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 32 || c == 127) {
            out += '?';
        } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
            out += '?';
            // Skips the second byte, so the pair gives one '?'.
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string printable(std::string_view s, size_t max) {
    if (s.size() <= max) return printable(s);
    // s[max] exists here, since s is longer than max.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;  // not inside a character
    return printable(s.substr(0, end)) + "...";
}

}  // namespace pc
