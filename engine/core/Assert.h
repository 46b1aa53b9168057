#pragma once
// HL_ASSERT(condition, why): a programmer's mistake stops the program at once, saying which
// contract was broken and where, instead of running on into undefined behaviour. Bad data is
// never asserted on: it gets an error that names the file and the place.
//
// Checked in debug and sanitizer builds; a release build compiles the check away, so
// `condition` must have no effect the program relies on.

namespace hl::detail {

// Prints "<file>:<line>: contract broken: <why> (<condition>)" to stderr and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* why, const char* file, int line);

}  // namespace hl::detail

#ifdef NDEBUG
#define HL_ASSERT(condition, why) static_cast<void>(0)
#else
#define HL_ASSERT(condition, why) \
    ((condition) ? static_cast<void>(0) : ::hl::detail::AssertFailed(#condition, why, __FILE__, __LINE__))
#endif
