// solidring as an entry of the programs' list.
#include "solidring/programs.h"

#include "solidring/help.h"
#include "solidring/viewer.h"

namespace solid {

namespace {

int run(const pc::Program&) { return viewer_main(); }

}  // namespace

// Busy: zoom out and in, the axis on or off. Start-up shows the help page,
// which waits for a key.
constexpr pc::Program kSolidring = {
    "solidring", "A shaded toroid of 144 faces turning about an axis that you place in space.", kKeySummary, run, 9,
    "-+x", " ", "xi", kPointerKeys};

const pc::Program* find_program(std::string_view name) { return name == kSolidring.name ? &kSolidring : nullptr; }

}  // namespace solid
