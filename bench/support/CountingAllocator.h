#pragma once
// Heap allocations counted by the benchmark program that links CountingAllocator.cpp: it
// replaces the global operator new and delete of that program only (the game never links it).
// Every form of operator new counts one allocation; the count is process-wide and safe to read
// from any thread.
//
// Where they come from: run the program with HEARTHLINE_ALLOC_TRACE=1 in the environment and
// every allocation made between StartAllocationTrace and StopAllocationTrace records its call
// stack; the stop prints the busiest stacks to stderr, symbolised with addr2line (function, file
// and line with the inlined frames when the build carries debug information; see bench/README.md).
// Without the variable both calls do nothing and an allocation costs only its count.
#include <cstdint>

namespace hl::bench {

// Allocations made through operator new since the program started.
std::uint64_t AllocationCount();
// Those the calling thread made: what a frame allocates, without the save writer thread's work.
std::uint64_t ThreadAllocationCount();

// While on, the calling thread's allocations are also sorted by who asked: the code that called
// operator new (looking through the C++ runtime's string and table growth) in the program itself,
// or in a shared library. The GL driver's shader compiler is C++: a frame that meets a new shader
// variant allocates a hundred times in it, which is the driver's doing, not the frame's code.
// Sorting looks the caller up in a table of the loaded objects' code (a stack walk for the
// runtime's), so it is for the frames whose allocations are being asked after.
// Sorting costs a dladdr per allocation (and a stack walk for the runtime's), so it is for the
// frames whose allocations are being asked after.
void SortThreadAllocations(bool on);
// Of ThreadAllocationCount, those asked for by a library's code while sorting was on.
std::uint64_t ThreadLibraryAllocationCount();

// True when HEARTHLINE_ALLOC_TRACE=1 asked for call stacks.
bool AllocationTraceWanted();
// Starts recording the call stack of each allocation (on any thread); nothing without the variable.
void StartAllocationTrace();
// Between Start and Stop: leaves out what the program does until resumed (the step, when only the
// draw is being asked after). Nothing without a trace.
void PauseAllocationTrace();
void ResumeAllocationTrace();
// Stops recording and prints under `title` the `top` busiest call sites (the nearest frame of the
// project's own code) and call stacks, with their counts and each count divided by `frames` (the
// frames measured while recording), then forgets them. HEARTHLINE_ALLOC_TRACE_TOP=N shows N.
void StopAllocationTrace(const char* title, std::uint64_t frames, int top = 25);

}  // namespace hl::bench
