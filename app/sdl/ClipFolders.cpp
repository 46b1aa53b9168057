/*
 * Puts the data folder first, so its copy of a clip wins over the generated one.
 */
#include "app/sdl/ClipFolders.h"

namespace hl::sdl {

std::filesystem::path GeneratedDataDir() { return HEARTHLINE_GENERATED_DATA_DIR; }

std::vector<std::filesystem::path> ClipFolders(const std::filesystem::path& dataDir) {
    return {dataDir, GeneratedDataDir()};
}

}  // namespace hl::sdl
