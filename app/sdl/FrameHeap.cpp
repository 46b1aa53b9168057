#include "app/sdl/FrameHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace hl::sdl {

void KeepFreedHeapForFrames() {
#if defined(__GLIBC__)
    // Well above a frame's binned triangles (6-11 MB at 1080x1920); the heap never holds more than
    // its busiest frame needed.
    constexpr int kKeptBytes = 64 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}

}  // namespace hl::sdl
