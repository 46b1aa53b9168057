#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace hl::detail {

void AssertFailed(const char* condition, const char* why, const char* file, int line) {
    // Straight to stderr: the log's sink may be a test's capture, or the very thing that broke.
    std::fprintf(stderr, "%s:%d: contract broken: %s (%s)\n", file, line, why, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace hl::detail
