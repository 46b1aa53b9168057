#pragma once
// Reading the frame back: the pixels of the bound framebuffer, top row first, and a PNG of them.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/platform/AtomicFileWrite.h"

namespace hl::gl {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, top row first
};

// Reads the current framebuffer (call before the swap).
Pixels ReadFramebuffer(int width, int height);
// Writes a PNG as WriteFileAtomically puts a file in place: a new file or a regular file replaced
// whole, and success only once it is on the disk; anything else at the path is left untouched
// and the result says why.
FileWriteResult WritePng(const std::filesystem::path& file, const Pixels& pixels);

}  // namespace hl::gl
