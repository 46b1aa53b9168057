#pragma once
// One copy of the game, or of its save tools, per save folder: two writers of one database would
// each overwrite the other's camp at every save.
#include <filesystem>
#include <optional>
#include <ostream>

#include "engine/store/SaveFolderLock.h"

namespace hl::app {

// The folder's lock for as long as the result lives; nothing, and one line on `err` naming the
// folder, when another copy holds it. Throws StoreError when the lock file cannot be used.
std::optional<SaveFolderLock> LockSaveFolder(const std::filesystem::path& directory, std::ostream& err);

}  // namespace hl::app
