// Looking up the list of the programs; the list itself, programs(), is
// written by the build from programs.cmake (program_entries.cpp.in).
#include "tools/programs.h"

namespace ring {

const pc::Program* find_program(std::string_view name) {
    for (const pc::Program* p : programs())
        if (name == p->name) return p;
    return nullptr;
}

std::string program_names(std::string_view sep) {
    std::string out;
    for (const pc::Program* p : programs()) {
        if (!out.empty()) out += sep;
        out += p->name;
    }
    return out;
}

// Separators are dropped and raise the next character: "wire-b" gives WireB. A digit uses up the
// raise too, so "a-3d" gives A3d.
std::string camel_case(std::string_view name) {
    std::string out;
    bool up = true;
    for (const char c : name) {
        if (c == '-' || c == '_') {
            up = true;
            continue;
        }
        out += up && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        up = false;
    }
    return out;
}

}  // namespace ring
