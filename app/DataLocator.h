#pragma once
// Finds the game's data folder: the --data-dir option, beside the executable, the installed share
// folder (games/hearthline beside share/games/hearthline), then the source tree the binary was
// built from. A folder counts when it has scenes/.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hl::app {

struct DataSearch {
    std::optional<std::filesystem::path> found;
    std::vector<std::filesystem::path> tried;  // in order, for the error message
};

DataSearch LocateData(const std::optional<std::string>& explicitDir, const std::filesystem::path& executable,
                      const std::vector<std::filesystem::path>& builtInCandidates);

bool LooksLikeDataDir(const std::filesystem::path& dir);

// Where files the build makes from the data (sound clips, baked navigation meshes) are looked
// for, in order: the data folder itself (an installed game has them there), then this build's
// generated/data.
std::vector<std::filesystem::path> GeneratedDataFolders(const std::filesystem::path& dataDir);

}  // namespace hl::app
