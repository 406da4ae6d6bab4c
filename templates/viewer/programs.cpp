// @NAME@ as an entry of the programs' list.
#include <string_view>

#include "pc/program.h"
#include "wirering/help.h"
#include "wirering/viewer.h"

namespace @IDENT@ {

namespace {

constexpr wire::Settings kSettings = {9, 8};  // VGA, 8 x 8

int run(const pc::Program&) { return wire::viewer_main(kSettings); }

constexpr pc::Program kEntry = {
    "@NAME@", "A wire toroid (8 x 8) turning about an axis that you place in space.", wire::kKeySummary, run,
    kSettings.gdriver, "zZ+dD", "", "#i", wire::kPointerKeys};

}  // namespace

const pc::Program* find_program(std::string_view name) { return name == kEntry.name ? &kEntry : nullptr; }

}  // namespace @IDENT@
