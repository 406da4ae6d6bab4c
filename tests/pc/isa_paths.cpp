// Prints the fast paths this processor can run, one a line, fastest last;
// with --in-force, the one that RING_ISA puts in force. For scripts that run
// the tests under each path.
#include <cstdio>
#include <cstring>

#include "pc/isa.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--in-force") == 0) {
        std::printf("%s\n", pc::isa_name(pc::isa()));
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: isa_paths [--in-force]\n");
        return 2;
    }
    for (pc::Isa i : {pc::Isa::portable, pc::Isa::sse2, pc::Isa::avx2, pc::Isa::avx512})
        if (i <= pc::isa_of_processor()) std::printf("%s\n", pc::isa_name(i));
    return 0;
}
