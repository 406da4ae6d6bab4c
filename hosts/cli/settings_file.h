// The lines of a settings file: "name = value", "#" comments, blank lines,
// and "[program]" sections whose lines are for that program alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct Setting {
    std::string name, value;
    int line;   // 1-based, for messages
    bool ours;  // for the program asked about (not in another program's section)
};

// The settings of text in file order, each marked whether it is for program:
// the lines before any section are, and those in program's own sections. sections are the names a
// section may have (any other is a fault). Returns false at the first line
// that is not one of the forms, with its number in *bad_line and why in
// *reason; what the names and values mean is the caller's.
bool read_settings(std::string_view text, std::string_view program, const std::vector<std::string>& sections,
                   std::vector<Setting>* out, int* bad_line, std::string* reason);

}  // namespace pc
