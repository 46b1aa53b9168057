#pragma once
// FileDescriptor: an open POSIX file descriptor, closed on every path out of the scope that
// opened it. The readers and writers that must look at what they opened (a regular file, not a
// link, a device or a pipe) work on descriptors rather than streams.
#include <unistd.h>

#include <cerrno>

namespace hl {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    // Closes now and answers errno, or 0: a failed close can mean the data never reached the disk.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

}  // namespace hl
