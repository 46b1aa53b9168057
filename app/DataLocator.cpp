/*
 * Picks the first candidate folder that holds a scenes directory and records each path it
 * considered, so a failed search can list them.
 */
#include "app/DataLocator.h"

#include <system_error>

namespace hl::app {

namespace fs = std::filesystem;

bool LooksLikeDataDir(const fs::path& dir) {
    std::error_code ec;
    // With the error_code overload, a missing or unreadable path gives false instead of an
    // exception.
    return fs::is_directory(dir / "scenes", ec);
}

DataSearch LocateData(const std::optional<std::string>& explicitDir, const fs::path& executable,
                      const std::vector<fs::path>& builtInCandidates) {
    DataSearch s;
    auto consider = [&](const fs::path& p) {
        s.tried.push_back(p);
        if (!s.found && LooksLikeDataDir(p)) s.found = p;
    };
    if (explicitDir) {  // an explicit choice is the only one tried
        consider(fs::path(*explicitDir));
        return s;
    }
    // For /opt/bin/game this leads to /opt/bin/data, then /opt/share/games/hearthline.
    fs::path dir = executable.parent_path();
    consider(dir / "data");
    consider(dir.parent_path() / "share" / "games" / "hearthline");
    for (const fs::path& p : builtInCandidates) consider(p);
    return s;
}

std::vector<fs::path> GeneratedDataFolders(const fs::path& dataDir) {
    return {dataDir, fs::path(HEARTHLINE_GENERATED_DATA_DIR)};
}

}  // namespace hl::app
