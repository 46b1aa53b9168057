/*
 * Tries once to take the folder's lock, without waiting; an empty result has already been
 * explained on `err`, so callers just stop.
 */
#include "app/SaveFolderAccess.h"

namespace hl::app {

std::optional<SaveFolderLock> LockSaveFolder(const std::filesystem::path& directory, std::ostream& err) {
    std::optional<SaveFolderLock> lock = SaveFolderLock::TryTake(directory);
    if (!lock) {
        err << "hearthline: another copy of the game is using the save folder " << directory.string()
            << "; close it first\n";
    }
    return lock;
}

}  // namespace hl::app
