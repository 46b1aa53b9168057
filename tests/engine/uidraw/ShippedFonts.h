#pragma once
// The shipped fonts and icon names, for tests that lay out or batch text without a GPU.
#include <filesystem>
#include <memory>

#include "engine/uidraw/FontAtlas.h"
#include "engine/uidraw/IconNames.h"

namespace hl::test {

inline std::filesystem::path FontsDir() { return std::filesystem::path(HEARTHLINE_SOURCE_DATA_DIR) / "fonts"; }

inline std::unique_ptr<FontAtlas> ShippedAtlas(int size = 1024) {
    return std::make_unique<FontAtlas>(FontsDir() / "DejaVuSans-Bold.ttf", FontsDir() / "MaterialIcons-Regular.ttf",
                                       size);
}

inline IconNames ShippedIconNames() {
    return IconNames::Load(FontsDir() / "MaterialIcons-codepoints.txt", "fonts/MaterialIcons-codepoints.txt");
}

}  // namespace hl::test
