// Which instruction sets the fast paths may use: the fastest the processor
// has, or a lower one named by RING_ISA, so that one machine can run every
// path. Every kernel with a vector twin asks here, in every layer.
#pragma once

#include <string>

namespace pc {

// In order: each allows the kernels of the ones before it. Portable is the
// plain C++ of each path (the compiler's own baseline code, SSE2 on x86-64).
//   sse2:   solidring's measuring in SSE2 lanes
//   avx2:   the scaler's rows in AVX2, pages to pixels by SSSE3 shuffles
//   avx512: the fills' spans by masked stores (AVX-512 BW and VL, BMI2)
enum class Isa { portable, sse2, avx2, avx512 };

// The path in force. Read from RING_ISA on the first call (unset or empty:
// the processor's best), cut to what the processor has; a value that names
// no path, or one the processor lacks, is said once on standard error.
Isa isa();
// Whether kernels that need `needs` may run.
inline bool isa_allows(Isa needs) { return isa() >= needs; }

// The fastest path this processor has.
Isa isa_of_processor();

// For tests and fuzz targets that hold each path to the others in one
// process: wanted, cut to what the processor has, is in force from now on.
// Gives the path taken.
Isa use_isa(Isa wanted);

// "portable", "sse2", "avx2", "avx512".
const char* isa_name(Isa isa);

// The path for a RING_ISA value (null or empty: none asked) on a processor
// whose best is `best`; `message` gets what to tell the user, or stays empty.
Isa isa_for_setting(const char* value, Isa best, std::string* message);

}  // namespace pc
