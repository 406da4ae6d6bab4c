// Settings file lines: split, trimmed and sorted by section.
#include "hosts/cli/settings_file.h"

#include <algorithm>

#include "pc/printable.h"

namespace pc {

namespace {

// The \r goes only from the end, so files with Windows line ends read the same as others. The
// result is a view into the caller's text, not a copy.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Without the cast, the bytes of UTF-8 letters would be negative where char is signed and would
// count as control characters.
bool control_char(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127;
    });
}

}  // namespace

bool read_settings(std::string_view text, std::string_view program, const std::vector<std::string>& sections,
                   std::vector<Setting>* out, int* bad_line, std::string* reason) {
    bool ours = true;  // lines before any section are for every program
    int number = 0;
    auto bad = [&](std::string why) {
        *bad_line = number;
        *reason = std::move(why);
        return false;
    };
    // Some editors put a byte order mark before the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        // Blank lines and comments count too, so the number matches what an editor shows.
        ++number;
        const size_t nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        // The last line may lack a newline: raw is then all that is left, and text becomes empty,
        // which ends the loop.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        const std::string_view line = trim(raw);
        // A # starts a comment only at the front of a line; after a value it is part of that
        // value.
        if (line.empty() || line.front() == '#') continue;
        if (control_char(line)) return bad("a control character in the line");
        if (line.front() == '[') {
            // This also refuses a lone "[", so the length below is at least 2 and size() - 2
            // cannot wrap round.
            if (line.back() != ']') return bad("a section is written [name]");
            const std::string_view name = trim(line.substr(1, line.size() - 2));
            if (std::find(sections.begin(), sections.end(), name) == sections.end()) {
                std::string choices;
                for (size_t i = 0; i < sections.size(); ++i)
                    choices += (i == 0 ? "" : i + 1 == sections.size() ? " or " : ", ") + sections[i];
                return bad("unknown section [" + printable(name) + "] (sections: " + choices + ")");
            }
            ours = name == program;
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) return bad("a setting is written 'option = value'");
        const std::string_view name = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (name.empty()) return bad("no option before '='");
        // A value in double quotes keeps the spaces at its ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Copies the name and value, so the settings outlive text. Those stored before a bad line
        // stay in out when false is returned.
        out->push_back({std::string(name), std::string(value), number, ours});
    }
    return true;
}

}  // namespace pc
