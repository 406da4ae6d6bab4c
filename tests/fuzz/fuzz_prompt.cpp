// Fuzzes the prompt line parsers for "%f" and "%d".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pc/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    float f = 1.5f;
    if (pc::parse_float(line.c_str(), &f) && !std::isfinite(f)) __builtin_trap();
    int16_t n = 7;
    pc::parse_int16(line.c_str(), &n);
    return 0;
}
