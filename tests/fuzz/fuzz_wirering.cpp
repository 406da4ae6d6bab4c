// Fuzzes both builds of the wireframe viewer with typed keys.
#include "tests/fuzz/fuzz_viewer.h"
#include "wirering/viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the build: wirering or wirering-b.
    if (size == 0) return 0;
    const wire::Settings settings = (data[0] & 1) ? wire::Settings{3, 12} : wire::Settings{9, 6};
    return fuzz_viewer(data + 1, size - 1, [&] { return wire::viewer_main(settings); });
}
