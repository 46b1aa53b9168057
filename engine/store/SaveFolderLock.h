#pragma once
// SaveFolderLock: one program at a time writes a save folder.
//
// The lock is an exclusive advisory lock (flock) on the file `hearthline.lock` in the folder. The
// file is created (0644, before the umask) when missing and never deleted: removing it while
// another process waits on it would let two holders lock two different files of the same name.
// The lock belongs to the open file, so it ends when the holder closes it or dies in any way, a
// kill -9 included, and a stale file never blocks anyone. The file is opened close-on-exec, so a
// program the game starts does not keep the folder locked after the game has quit.
//
// Only cooperating programs are kept out: SQLite and other tools do not look at this file.
#include <filesystem>
#include <optional>
#include <string_view>

namespace hl {

inline constexpr std::string_view kSaveFolderLockFileName = "hearthline.lock";

class SaveFolderLock {
public:
    // Takes the lock of `directory` (which must exist) without waiting. Nothing when another
    // process, or another SaveFolderLock of this one, holds it. Throws StoreError naming the lock
    // file and the system's reason when the file cannot be opened or locked.
    static std::optional<SaveFolderLock> TryTake(const std::filesystem::path& directory);

    SaveFolderLock(SaveFolderLock&& other) noexcept;
    SaveFolderLock& operator=(SaveFolderLock&& other) noexcept;
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;
    ~SaveFolderLock();  // releases the lock; the file stays

    const std::filesystem::path& File() const { return file_; }

private:
    SaveFolderLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}

    int fd_ = -1;
    std::filesystem::path file_;
};

}  // namespace hl
