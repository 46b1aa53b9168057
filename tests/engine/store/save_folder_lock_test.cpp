/*
 * Checks that a save folder has at most one lock holder, within one process and between two.
 * TryTake gives an empty optional when the lock is already held and throws StoreError when the
 * lock file cannot be opened. Ownership follows the object through moves and ends with its
 * destruction, which leaves the file in place, or with the death of the process.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/KeyValueStore.h"
#include "engine/store/SaveFolderLock.h"
#include "tests/engine/store/TempDirectory.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// Whether this process has `file` open without close-on-exec, so a program it starts would
// inherit the descriptor and with it the lock.
bool OpenWithoutCloseOnExec(const fs::path& file) {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // A descriptor can vanish while the directory is being read; read_symlink then returns an
        // empty path, which does not match and is skipped.
        if (fs::read_symlink(entry.path(), ec) != file) continue;
        const int fd = std::stoi(entry.path().filename().string());
        if ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) return true;
    }
    return false;
}

TEST(SaveFolderLock, OneHolderAtATimeAndTheFileOutlivesIt) {
    testing::TempDirectory folder;
    const fs::path file = folder / std::string(kSaveFolderLockFileName);
    // With mask 022 a file created as 0666 would come out as 0644, so the owner-only mode checked
    // below has to come from TryTake and not from a strict mask in the environment.
    const mode_t oldMask = ::umask(022);
    std::optional<SaveFolderLock> first = SaveFolderLock::TryTake(folder.Path());
    ::umask(oldMask);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->File(), file);
    // Anyone who can open the file can hold the lock: it is its owner's alone.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(OpenWithoutCloseOnExec(file));

    EXPECT_FALSE(SaveFolderLock::TryTake(folder.Path()));  // a second open of the file is another holder
    SaveFolderLock moved = std::move(*first);
    first.reset();  // a moved-from lock releases nothing
    EXPECT_FALSE(SaveFolderLock::TryTake(folder.Path()));

    { SaveFolderLock gone = std::move(moved); }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(SaveFolderLock::TryTake(folder.Path()));
}

TEST(SaveFolderLock, ALockFileOfAnEarlierBuildReadableByAllBecomesTheOwnersAlone) {
    testing::TempDirectory folder;
    const fs::path file = folder / std::string(kSaveFolderLockFileName);
    ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0644));
    ::chmod(file.c_str(), 0644);
    // The file exists already, so a mode passed at creation would not apply: TryTake has to bring
    // 0644 down to 0600 itself.
    ASSERT_TRUE(SaveFolderLock::TryTake(folder.Path()));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(SaveFolderLock, AHolderKilledWithoutCleaningUpReleasesIt) {
    testing::TempDirectory folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(ready[0]);
        // Never released by this process: only the kill below ends it.
        const std::optional<SaveFolderLock> lock = SaveFolderLock::TryTake(folder.Path());
        const char held = lock ? 'y' : 'n';
        // _exit ends the child without running destructors, so its copy of folder does not delete
        // the parent's directory.
        if (::write(ready[1], &held, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    // The parent has closed its own write end, so a child that dies before writing gives end of
    // file here instead of a read that waits forever.
    const bool heard = ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    EXPECT_TRUE(heard && held == 'y');
    EXPECT_FALSE(SaveFolderLock::TryTake(folder.Path())) << "another process holds it";
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // waitpid has returned, so the killed process is gone and its descriptors are closed before
    // this attempt.
    EXPECT_TRUE(SaveFolderLock::TryTake(folder.Path()));
}

TEST(SaveFolderLock, ALinkInPlaceOfTheFileOrAMissingFolderIsAnErrorNamingTheFile) {
    testing::TempDirectory folder;
    // The target does not exist, so following the link while creating the lock file would make it
    // appear, which the last check looks for.
    fs::create_symlink(folder / "elsewhere", folder / std::string(kSaveFolderLockFileName));
    for (const fs::path& directory : {folder.Path(), folder / "missing"}) {
        try {
            SaveFolderLock::TryTake(directory);
            ADD_FAILURE() << "no error for " << directory;
        } catch (const StoreError& e) {
            EXPECT_EQ(e.Where(), (directory / std::string(kSaveFolderLockFileName)).string());
            EXPECT_NE(e.Reason().find("cannot open the save folder's lock file"), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));  // the link was not followed
}

}  // namespace
}  // namespace hl
