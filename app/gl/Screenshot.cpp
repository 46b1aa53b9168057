#include "app/gl/Screenshot.h"

#include <stb_image_write.h>

#include <cstring>
#include <string>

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

FileWriteResult WritePng(const std::filesystem::path& file, const Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return {false, "there is no frame to write", false};
    // Encoded in memory first, then put in place the way an exported save is: never through a
    // link, never onto a directory, a device or a FIFO, and done only once it is on the disk.
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4))
        return {false, "the frame could not be encoded as PNG", false};
    return WriteFileAtomically(file, png);
}

}  // namespace hl::gl
