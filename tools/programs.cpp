// The list of the programs: a new viewer adds its entries here.
#include "tools/programs.h"

#include "solidring/programs.h"
#include "wirering/programs.h"

namespace ring {

namespace {

// The order here is the order in which programs() and the usage lines give the names. find_program
// returns the first match, so two entries must not share a name.
constexpr const pc::Program* kAll[] = {&wire::kWirering, &wire::kWireringB, &solid::kSolidring};

}  // namespace

std::span<const pc::Program* const> programs() { return kAll; }

const pc::Program* find_program(std::string_view name) {
    for (const pc::Program* p : kAll)
        if (name == p->name) return p;
    return nullptr;
}

std::string program_names(std::string_view sep) {
    std::string out;
    for (const pc::Program* p : kAll) {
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
