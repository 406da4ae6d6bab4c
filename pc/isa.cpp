// The path in force for the fast kernels: RING_ISA within what the processor has.
#include "pc/isa.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace pc {

namespace {

// isa_for_setting searches this list, so a path left out of it could not be chosen by name.
constexpr Isa kAll[] = {Isa::portable, Isa::sse2, Isa::avx2, Isa::avx512};

// How a user reads a path's name.
const char* isa_title(Isa isa) {
    switch (isa) {
        case Isa::portable: return "the portable code";
        case Isa::sse2: return "SSE2";
        case Isa::avx2: return "AVX2";
        case Isa::avx512: return "AVX-512";
    }
    return "?";
}

// Climbs from the lowest path and stops at the first gap, so the result implies every path below
// it: with AVX-512 BW and VL but no BMI2 it gives avx2.
Isa detect() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("sse2")) return Isa::portable;
    if (!__builtin_cpu_supports("avx2")) return Isa::sse2;
    if (!(__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
          __builtin_cpu_supports("bmi2")))
        return Isa::avx2;
    return Isa::avx512;
#else
    return Isa::portable;
#endif
}

Isa from_environment() {
    std::string message;
    const Isa chosen = isa_for_setting(std::getenv("RING_ISA"), isa_of_processor(), &message);
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return chosen;
}

// The path in force; -1 until the setting is read or a test picks one.
std::atomic<int> g_in_force{-1};

}  // namespace

const char* isa_name(Isa isa) {
    switch (isa) {
        case Isa::portable: return "portable";
        case Isa::sse2: return "sse2";
        case Isa::avx2: return "avx2";
        case Isa::avx512: return "avx512";
    }
    return "?";
}

Isa isa_of_processor() {
    // The processor is probed on the first call only; later calls return the kept answer.
    static const Isa best = detect();
    return best;
}

// Never gives a path above `best`, and ignores case. With best avx2, "SSE2" gives sse2 and no
// message, while "avx512" gives avx2 and a message.
Isa isa_for_setting(const char* value, Isa best, std::string* message) {
    message->clear();
    if (value == nullptr || *value == '\0') return best;
    for (Isa isa : kAll) {
        if (strcasecmp(value, isa_name(isa)) != 0) continue;
        // Relies on the enumerators standing in ascending order.
        if (isa <= best) return isa;
        *message = std::string("RING_ISA=") + value + ": this processor has no " + isa_title(isa) +
                   "; the fast paths use " + isa_title(best) + ", the best it has.";
        return best;
    }
    *message = std::string("RING_ISA=") + value +
               " names no instruction set (use portable, sse2, avx2 or avx512); the fast paths use " +
               isa_title(best) + ", the best this processor has.";
    return best;
}

Isa isa() {
    // Relaxed order is enough, as no other data is published through this number.
    const int in_force = g_in_force.load(std::memory_order_relaxed);
    if (in_force >= 0) return static_cast<Isa>(in_force);
    static const Isa setting = from_environment();  // read and told once
    int unread = -1;
    // Swaps only while the value is still -1; otherwise the pick already stored stays, and the
    // load below returns that one instead of `setting`.
    g_in_force.compare_exchange_strong(unread, static_cast<int>(setting));  // unless a test picked one meanwhile
    return static_cast<Isa>(g_in_force.load(std::memory_order_relaxed));
}

// Stores unconditionally, so it replaces an earlier setting or pick. Called before the first
// isa(), it makes that call return early, without reading RING_ISA.
Isa use_isa(Isa wanted) {
    const Isa taken = wanted <= isa_of_processor() ? wanted : isa_of_processor();
    g_in_force.store(static_cast<int>(taken), std::memory_order_relaxed);
    return taken;
}

}  // namespace pc
