// Settings file lines: split, trimmed and sorted by section.
#include "hosts/cli/settings_file.h"

#include <algorithm>

#include "pc/printable.h"

namespace pc {

namespace {

// How much of a section's name a message quotes.
constexpr size_t kQuoted = 64;

// The \r goes only from the end, so files with Windows line ends read the same as others. The
// result is a view into the caller's text, not a copy.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// C0 controls but the tab, DEL, and the C1 controls written as UTF-8:
// what printable() would hide.
bool control_char(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c < 32 && c != '\t') || c == 127) return true;
        if (c == 0xC2 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0x80) return true;
    }
    return false;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

namespace {

// A section line: "[name]", one of sections. Empty with the name in *name,
// or why it is refused.
std::string section_line(std::string_view line, const std::vector<std::string>& sections, std::string_view* name) {
    if (control_char(line)) return "a control character in the line";
    if (line.back() != ']') return "a section is written [name]";
    *name = trim(line.substr(1, line.size() - 2));
    const auto known = [name](const std::string& s) { return same_word(s, *name); };
    if (std::any_of(sections.begin(), sections.end(), known)) return "";
    std::string choices;
    for (size_t i = 0; i < sections.size(); ++i)
        choices += (i == 0 ? "" : i + 1 == sections.size() ? " or " : ", ") + sections[i];
    return "unknown section [" + printable(*name, kQuoted) + "] (sections: " + choices + ")";
}

// A setting line, "option = value", as a Setting; or why it is refused.
std::string setting_line(std::string_view line, int number, Setting* out) {
    if (control_char(line)) return "a control character in the line";
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return "a setting is written 'option = value'";
    const std::string_view name = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    if (name.empty()) return "no option before '='";
    // A value in double quotes keeps the spaces at its ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    *out = {std::string(name), std::string(value), number};
    return "";
}

}  // namespace

bool read_settings(std::string_view text, std::string_view program, const std::vector<std::string>& sections,
                   std::vector<Setting>* out, int* bad_line, std::string* reason) {
    bool ours = true;  // lines before any section are for every program
    // Some editors put a byte order mark before the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    for (int number = 1; !text.empty(); ++number) {
        const size_t nl = text.find('\n');
        const std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        // A section line decides whose the lines after it are: every
        // program checks it. The others' lines are theirs to check.
        std::string_view section;
        Setting setting;
        std::string why;
        if (line.front() == '[')
            why = section_line(line, sections, &section);
        else if (ours)
            why = setting_line(line, number, &setting);
        else
            continue;
        if (!why.empty()) {
            *bad_line = number;
            *reason = std::move(why);
            return false;
        }
        if (line.front() == '[')
            ours = same_word(section, program);
        else
            out->push_back(std::move(setting));
    }
    return true;
}

}  // namespace pc
