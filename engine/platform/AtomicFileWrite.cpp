#include "engine/platform/AtomicFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace hl {
namespace {

std::string SystemReason(int error) { return std::strerror(error); }

FileWriteResult Failure(std::string reason) { return {false, std::move(reason)}; }

// What is at the path, in words, when it is something a file must not replace.
std::optional<std::string> NotAFileDescription(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Refuses anything but a regular file or nothing; `existingMode` is set when a file is there.
std::optional<std::string> CheckTarget(const std::filesystem::path& target, std::optional<mode_t>& existingMode) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) {
        if (auto what = NotAFileDescription(info.st_mode)) return "it is " + *what + ", not a regular file";
        existingMode = info.st_mode & 07777;
        return std::nullopt;
    }
    int error = errno;
    if (error == ENOENT) return std::nullopt;
    return SystemReason(error);
}

// A name beside the target that no one else uses: the process, a counter and the clock, and the
// exclusive create below turns any clash into a retry rather than a shared file.
std::filesystem::path TemporaryName(const std::filesystem::path& target, int attempt) {
    static std::atomic<unsigned long> counter{0};
    auto tick = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string name = "." + target.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                       std::to_string(counter++) + "." + std::to_string(tick % 1000000) + "." + std::to_string(attempt);
    return target.parent_path() / name;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Some file systems cannot flush a folder and say EINVAL; the rename has happened there anyway.
std::optional<std::string> SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return SystemReason(errno);
    int result = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL) return SystemReason(error);
    return std::nullopt;
}

}  // namespace

FileWriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    if (target.empty() || !target.has_filename()) return Failure("the path names no file");
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";

    std::optional<mode_t> existingMode;
    if (auto refused = CheckTarget(target, existingMode)) return Failure(*refused);

    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = TemporaryName(folder / target.filename(), attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        int error = errno;
        if (fd < 0 && (error != EEXIST || attempt >= 100))
            return Failure("cannot create a temporary file in " + folder.string() + ": " + SystemReason(error));
    }

    // errno is taken before any message is built, which may itself allocate and touch it.
    auto abandon = [&](const char* what, int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return Failure(std::string(what) + " " + temporary.string() + ": " + SystemReason(error));
    };
    if (existingMode && ::fchmod(fd, *existingMode) != 0) return abandon("cannot set the permissions of", errno);
    if (!WriteAll(fd, bytes)) return abandon("cannot write", errno);
    if (::fsync(fd) != 0) return abandon("cannot flush", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close", errno);

    // Looked at again just before the rename: something put there meanwhile is still refused.
    std::optional<mode_t> modeNow;
    if (auto refused = CheckTarget(target, modeNow)) {
        ::unlink(temporary.c_str());
        return Failure(*refused);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon("cannot rename into place", errno);
    if (auto error = SyncFolder(folder))
        return {false, "the file was written but its folder could not be flushed: " + *error, true};
    return {true, {}};
}

}  // namespace hl
