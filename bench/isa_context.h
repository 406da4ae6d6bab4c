// Names the fast paths in force (RING_ISA) in a benchmark's context, so that
// every result says which kernels it timed.
#pragma once

#include <benchmark/benchmark.h>

#include "pc/isa.h"

namespace {

[[maybe_unused]] const bool kIsaInContext =
    (benchmark::AddCustomContext("fast_paths", pc::isa_name(pc::isa())), true);

}  // namespace
