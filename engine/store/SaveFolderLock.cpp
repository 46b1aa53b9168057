#include "engine/store/SaveFolderLock.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/store/KeyValueStore.h"

namespace hl {
namespace {

int OpenLockFile(const std::filesystem::path& file) {
    // O_NOFOLLOW: a link planted under the lock's name is refused rather than followed to some
    // other file (whose lock would then mean nothing to the next copy of the game).
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        // flock needs no more than a descriptor open for reading: anyone who can open the file
        // can hold the lock and keep its owner out. A lock file of an earlier build was readable
        // by all; the owner makes it theirs alone (no failure if the file is someone else's).
        ::fchmod(fd, 0600);
        return fd;
    }
    if (errno != EACCES && errno != EROFS) return fd;
    // A folder or lock file the user made read-only still locks: flock needs no write access.
    // What cannot be written is then refused by the database itself, with its own message.
    const int writeError = errno;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT) errno = writeError;  // the file could not be created: say why
    return fd;
}

}  // namespace

std::optional<SaveFolderLock> SaveFolderLock::TryTake(const std::filesystem::path& directory) {
    std::filesystem::path file = directory / kSaveFolderLockFileName;
    const int fd = OpenLockFile(file);
    if (fd < 0) {
        const int error = errno;
        throw StoreError(file.string(), std::string("cannot open the save folder's lock file: ") + std::strerror(error));
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return std::nullopt;
        throw StoreError(file.string(), std::string("cannot lock the save folder: ") + std::strerror(error));
    }
    return SaveFolderLock(fd, std::move(file));
}

SaveFolderLock::SaveFolderLock(SaveFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)) {}

SaveFolderLock& SaveFolderLock::operator=(SaveFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        file_ = std::move(other.file_);
    }
    return *this;
}

SaveFolderLock::~SaveFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor of the open file releases the lock
}

}  // namespace hl
