#pragma once
// A camp scene played from an empty save folder of the test's own, as a new player starts it. The
// folder is made empty first and is the caller's to remove.
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/GameSession.h"
#include "engine/store/SaveDirectory.h"

namespace hl::test {

// The folder temp/<prefix>_<pid>, emptied.
inline std::filesystem::path FreshSaveFolder(const std::string& prefix) {
    auto dir = std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// The biome's camp on the source data, loaded and ready for its first frame.
inline std::unique_ptr<app::GameSession> OpenFreshCamp(const std::filesystem::path& saveDir,
                                                       const std::string& biome = "winter") {
    app::SessionConfig config;
    config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
    config.saveDir = SaveDirectory::Prepare(saveDir);
    config.scenePath = app::SceneForBiome(biome);
    auto session = std::make_unique<app::GameSession>(config);
    session->LoadScene();
    return session;
}

}  // namespace hl::test
