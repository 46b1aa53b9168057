#pragma once
// Heap allocations counted by the benchmark program that links CountingAllocator.cpp: it
// replaces the global operator new and delete of that program only (the game never links it).
// Every form of operator new counts one allocation; the count is process-wide and safe to read
// from any thread.
#include <cstdint>

namespace hl::bench {

// Allocations made through operator new since the program started.
std::uint64_t AllocationCount();

}  // namespace hl::bench
