#include "engine/assets/FileReading.h"

#include "engine/core/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hl {
namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "something other than a file";
}

FileText Refused(FileProblem problem, std::string reason) {
    FileText out;
    out.problem = problem;
    out.reason = std::move(reason);
    return out;
}

}  // namespace

FileText ReadFileText(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    // Non-blocking, so opening a pipe nobody writes to returns at once; what the handle is gets
    // decided on the open handle itself, leaving no moment for the path to change under us.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR) return Refused(FileProblem::Missing, "does not exist");
        return Refused(FileProblem::Unreadable, std::string("cannot be opened: ") + std::strerror(error));
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        return Refused(FileProblem::Unreadable, std::string("cannot be examined: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Refused(FileProblem::NotRegular, "is " + KindOf(info.st_mode) + ", not a file");
    auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > maxBytes)
        return Refused(FileProblem::TooLarge, "is " + std::to_string(size) + " bytes, more than the " +
                                                  std::to_string(maxBytes) + " allowed");

    // The size can change while we read; never take more than one byte past the limit, which is
    // enough to tell that it was exceeded.
    FileText out;
    out.text.resize(static_cast<std::size_t>(size) + 1);
    std::size_t have = 0;
    while (true) {
        if (have == out.text.size()) {
            if (have > maxBytes) break;
            out.text.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(maxBytes + 1, have * 2 + 4096)));
        }
        ssize_t n = ::read(file.Get(), out.text.data() + have, out.text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refused(FileProblem::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > maxBytes)
        return Refused(FileProblem::TooLarge,
                       "grew past the " + std::to_string(maxBytes) + " bytes allowed while it was read");
    out.text.resize(have);
    return out;
}

}  // namespace hl
