// Fuzzes the shaded viewer with typed keys.
#include "solidring/programs.h"
#include "tests/fuzz/fuzz_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_viewer(data, size, [] { return solid::kSolidring.main(solid::kSolidring); });
}
