// Fuzzes both builds of the wireframe viewer with typed keys.
#include "tests/fuzz/fuzz_viewer.h"
#include "wirering/programs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the build: wirering or wirering-b.
    if (size == 0) return 0;
    const pc::Program& p = (data[0] & 1) ? wire::kWireringB : wire::kWirering;
    return fuzz_viewer(data + 1, size - 1, [&p] { return p.main(p); });
}
