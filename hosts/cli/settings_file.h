// The lines of a settings file: "name = value", "#" and ";" comments, blank
// lines, and "[program]" sections whose lines are for that program alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct Setting {
    std::string name, value;  // the name as written (any case)
    int line;                 // 1-based, for messages
};

// The settings of text for program, in file order: the lines before any
// section, and those in program's own sections. sections are the names a
// section may have, in any case (any other is a fault). Another program's
// lines are left to that program, faults and all. Returns false at the first
// line of program's that is not one of the forms, or a section line that is
// not, with its number in *bad_line and why in *reason; what the names and
// values mean is the caller's.
bool read_settings(std::string_view text, std::string_view program, const std::vector<std::string>& sections,
                   std::vector<Setting>* out, int* bad_line, std::string* reason);

// Whether a and b are the same word, letters in any case (ASCII).
bool same_word(std::string_view a, std::string_view b);

}  // namespace pc
