/*
 * Copies the bound framebuffer into memory, turns it top row first, and writes such a picture as a
 * PNG.
 */
#include "app/gl/Screenshot.h"

#include <stb_image_write.h>

#include <cstring>
#include <system_error>

#include "app/gl/GlApi.h"

namespace hl::gl {

Pixels ReadFramebuffer(int width, int height) {
    Pixels p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The buffer has no room for row padding; an alignment of 8 would pad 3 pixels from 12 bytes
    // to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    // GL's rows run bottom to top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // With 5 rows, 0 swaps with 4 and 1 with 3; the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = p.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = p.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return p;
}

bool WritePng(const std::filesystem::path& file, const Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return false;
    if (stbi_write_png(file.string().c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4))
        return true;
    // A failed write may leave a partial file. The error_code form keeps a failed removal from
    // throwing.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return false;
}

}  // namespace hl::gl
