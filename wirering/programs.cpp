// wirering and wirering-b as entries of the programs' list.
#include "wirering/programs.h"

#include "wirering/help.h"
#include "wirering/viewer.h"

namespace wire {

namespace {

int run(const pc::Program& self) { return viewer_main({self.gdriver, self.sections}); }

}  // namespace

constexpr pc::Program kWirering = {
    "wirering", "A wire toroid (6 x 6) turning about an axis that you place in space.", kKeySummary, run, 9, 6,
    "", "#i", kPointerKeys};
constexpr pc::Program kWireringB = {
    "wirering-b", "A wire toroid (12 x 12, EGA) turning about an axis that you place in space.", kKeySummary, run, 3, 12,
    "", "#i", kPointerKeys};

const pc::Program* find_program(std::string_view name) {
    for (const pc::Program* p : {&kWirering, &kWireringB})
        if (name == p->name) return p;
    return nullptr;
}

}  // namespace wire
