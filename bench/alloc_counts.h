// The block of counts shared between the allocation counter (preloaded into
// the game) and the benchmark that reads it.
#pragma once

#include <cstdint>

namespace bench {

inline constexpr std::uint64_t alloc_phases = 8;

struct AllocCounts {
    std::uint64_t phase;  // written by the benchmark: where the next calls count
    std::uint64_t allocations[alloc_phases];
    std::uint64_t bytes[alloc_phases];
    std::uint64_t frees[alloc_phases];
};

}  // namespace bench
