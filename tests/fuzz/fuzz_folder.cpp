// Fuzzes one viewer's folder with typed keys: the build names the folder's
// programs and the namespace whose find_program holds their entries. With
// more than one program, the first byte picks which one runs.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "pc/program.h"
#include "tests/fuzz/fuzz_viewer.h"

namespace RING_VIEWER_NAMESPACE {
const pc::Program* find_program(std::string_view name);
}  // namespace RING_VIEWER_NAMESPACE

namespace {

constexpr const char* kNames[] = {RING_FUZZ_PROGRAMS};
constexpr size_t kCount = sizeof kNames / sizeof kNames[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t pick = 0;
    if (kCount > 1) {
        if (size == 0) return 0;
        pick = data[0] % kCount;
        ++data, --size;
    }
    const pc::Program* p = RING_VIEWER_NAMESPACE::find_program(kNames[pick]);
    if (p == nullptr) {
        std::fprintf(stderr, "fuzz: the viewer has no program %s of the build's list\n", kNames[pick]);
        std::abort();
    }
    return fuzz_viewer(data, size, [p] { return p->main(*p); });
}
