// Fuzzes the shaded viewer with typed keys.
#include "solidring/programs.h"
#include "tests/fuzz/fuzz_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pc::Program& p = solid::kSolidring;
    return fuzz_viewer(data, size, [&p] { return p.main(p); });
}
