// The setting that picks the fast paths' instruction set: every value a user
// may give, on processors with more and with less than it names.
#include <gtest/gtest.h>

#include <string>

#include "pc/isa.h"

namespace {

using pc::Isa;

// An unset or empty setting takes the best the processor has, without a message. Asking for too
// much or for an unknown name takes the best too, but says so. Case is ignored, while a trailing
// blank as in "avx2 " makes the name unknown.
TEST(IsaSetting, TakesWhatIsAskedWithinWhatTheProcessorHas) {
    struct Case {
        const char* value;
        Isa best, taken;
        const char* told;  // a part of the message, or "" for none
    };
    const Case cases[] = {
        {nullptr, Isa::avx512, Isa::avx512, ""},
        {"", Isa::avx2, Isa::avx2, ""},
        {"portable", Isa::avx512, Isa::portable, ""},
        {"sse2", Isa::avx512, Isa::sse2, ""},
        {"AVX2", Isa::avx512, Isa::avx2, ""},
        {"avx512", Isa::avx512, Isa::avx512, ""},
        {"portable", Isa::portable, Isa::portable, ""},
        {"avx512", Isa::avx2, Isa::avx2, "this processor has no AVX-512; the fast paths use AVX2"},
        {"avx2", Isa::sse2, Isa::sse2, "this processor has no AVX2; the fast paths use SSE2"},
        {"sse2", Isa::portable, Isa::portable, "has no SSE2; the fast paths use the portable code"},
        {"avx", Isa::avx512, Isa::avx512, "RING_ISA=avx names no instruction set (use portable, sse2, avx2 or avx512)"},
        {"avx2 ", Isa::avx2, Isa::avx2, "names no instruction set"},
        {"native", Isa::sse2, Isa::sse2, "the fast paths use SSE2, the best this processor has"},
    };
    for (const Case& c : cases) {
        // The string starts non-empty so that the cases without a message prove it gets cleared.
        std::string message = "left over";
        EXPECT_EQ(pc::isa_for_setting(c.value, c.best, &message), c.taken) << (c.value ? c.value : "unset");
        if (*c.told == '\0')
            EXPECT_EQ(message, "") << c.value;
        else
            EXPECT_NE(message.find(c.told), std::string::npos) << message;
    }
}

TEST(IsaSetting, ATestMayPutEachPathInForceAndNoneBeyondTheProcessor) {
    const Isa best = pc::isa_of_processor(), before = pc::isa();
    for (Isa wanted : {Isa::portable, Isa::sse2, Isa::avx2, Isa::avx512}) {
        const Isa taken = pc::use_isa(wanted);
        // This relies on Isa running from slowest to fastest. With AVX2 as the best, asking for
        // avx512 gives avx2, and asking for sse2 gives sse2.
        EXPECT_EQ(taken, wanted <= best ? wanted : best) << pc::isa_name(wanted);
        EXPECT_EQ(pc::isa(), taken);
        EXPECT_EQ(pc::isa_allows(Isa::sse2), taken >= Isa::sse2);
    }
    // The choice holds for the whole process, so the former one is put back for the tests that run
    // later.
    pc::use_isa(before);
}

}  // namespace
