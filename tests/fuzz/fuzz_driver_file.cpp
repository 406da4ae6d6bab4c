// Fuzzes the driver file reader: any bytes are refused or read, never more.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pc/driver_file.h"
#include "pc/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::DriverFile f;
    if (pc::parse_driver_file(data, size, &f) == pc::grOk) {
        // What was read writes back to the same bytes.
        const auto again = pc::write_driver_file(f);
        if (again.size() != size || std::memcmp(again.data(), data, size) != 0) __builtin_trap();
    }
    return 0;
}
