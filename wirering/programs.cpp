// wirering and wirering-b as entries of the programs' list.
#include "wirering/programs.h"

#include "wirering/help.h"
#include "wirering/viewer.h"

namespace wire {

namespace {

constexpr Settings kVga = {9, 6};   // wirering
constexpr Settings kEga = {3, 12};  // wirering-b

int run_vga(const pc::Program&) { return viewer_main(kVga); }
int run_ega(const pc::Program&) { return viewer_main(kEga); }

// Zoom in and out, the stereo pair on or off, its eyes apart and back.
constexpr const char* kBusyKeys = "zZ+dD";

}  // namespace

constexpr pc::Program kWirering = {
    "wirering", "A wire toroid (6 x 6) turning about an axis that you place in space.", kKeySummary, run_vga,
    kVga.gdriver, kBusyKeys, "", "#i", kPointerKeys};
constexpr pc::Program kWireringB = {
    "wirering-b", "A wire toroid (12 x 12, EGA) turning about an axis that you place in space.", kKeySummary, run_ega,
    kEga.gdriver, kBusyKeys, "", "#i", kPointerKeys};

const pc::Program* find_program(std::string_view name) {
    // Whole names are compared, so "wirering" never matches "wirering-b".
    for (const pc::Program* p : {&kWirering, &kWireringB})
        if (name == p->name) return p;
    return nullptr;
}

}  // namespace wire
