/*
 * Wraps POSIX calls and file streams for looking at, naming, copying, moving and reading database
 * files, and keeps no state between calls. FreeAsideName probes candidates through TypeOf and
 * CompanionsOf but does not reserve the name it returns, so CopyDurably and MoveWithoutReplacing
 * check again that their target is free. ReplaceDurably is the one that overwrites, and it ends in
 * SyncDirectory so that the new name reaches the disk. Failed system calls end in ThrowSystem,
 * which turns an errno value into a StoreError.
 */
#include "engine/store/DatabaseFiles.h"

#include "engine/core/FileDescriptor.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "engine/store/KeyValueStore.h"

namespace hl::database_files {
namespace fs = std::filesystem;
namespace {

// The caller hands over errno as a value, because building the message may itself change errno. A
// refused permission or a read-only file system becomes ReadOnly; other codes, such as ENOSPC for
// a full disk, become Io.
[[noreturn]] void ThrowSystem(const fs::path& where, const std::string& doing, int error) {
    const StoreErrorKind kind = (error == EACCES || error == EPERM || error == EROFS) ? StoreErrorKind::ReadOnly
                                                                                      : StoreErrorKind::Io;
    throw StoreError(where.string(), doing + ": " + std::strerror(error), kind);
}

using Descriptor = FileDescriptor;

// Companions count as well: SQLite would take a leftover "-wal" or "-journal" beside a free name
// as belonging to the database put there.
bool AnyExists(const fs::path& candidate) {
    if (TypeOf(candidate) != EntryType::Missing) return true;
    for (const fs::path& companion : CompanionsOf(candidate)) {
        if (TypeOf(companion) != EntryType::Missing) return true;
    }
    return false;
}

}  // namespace

std::vector<fs::path> CompanionsOf(const fs::path& database) {
    const std::string base = database.string();
    return {base + "-wal", base + "-shm", base + "-journal"};
}

EntryType TypeOf(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // ENOTDIR means a parent in the path is not a directory, so nothing can exist at the path.
        // Other errors throw, since they leave open whether an entry is there.
        if (errno == ENOENT || errno == ENOTDIR) return EntryType::Missing;
        ThrowSystem(path, "cannot look at the file", errno);
    }
    if (S_ISREG(info.st_mode)) return EntryType::File;
    if (S_ISDIR(info.st_mode)) return EntryType::Directory;
    if (S_ISLNK(info.st_mode)) return EntryType::Symlink;
    return EntryType::Other;
}

std::string_view DescribeEntry(EntryType type) {
    switch (type) {
        case EntryType::Missing: return "missing";
        case EntryType::File: return "a file";
        case EntryType::Directory: return "a directory";
        case EntryType::Symlink: return "a symbolic link";
        case EntryType::Other: break;
    }
    return "a special file";
}

std::string FileStamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    // Whole seconds only, so two calls within one second give the same stamp; FreeAsideName's
    // counter then keeps the names apart.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path FreeAsideName(const fs::path& database, std::string_view label, std::string_view stamp) {
    const std::string base = database.string() + "." + std::string(label) + "-" + std::string(stamp);
    fs::path candidate = base;
    // With "a.db.old-S" taken, the next candidates are "a.db.old-S-2" and "a.db.old-S-3"; the
    // number is added to the base each time, not to the previous candidate.
    for (int n = 2; AnyExists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

void CopyDurably(const fs::path& from, const fs::path& to) {
    Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (source.Get() < 0) ThrowSystem(from, "cannot read the file to keep a copy of it", errno);
    // O_EXCL makes an existing target fail here, before the cleanup below can apply, so a file
    // this call did not create is never unlinked.
    Descriptor copy(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (copy.Get() < 0) ThrowSystem(to, "cannot create the copy", errno);
    // The error arrives by value, so closing and unlinking cannot overwrite the reason that is
    // reported.
    auto fail = [&](const std::string& doing, int error) {
        copy.Close();
        ::unlink(to.c_str());
        ThrowSystem(to, doing, error);
    };
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source.Get(), buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            fail("cannot read " + from.string() + " to copy it", errno);
        }
        // A write may take fewer bytes than asked: if 65536 were read and 4096 written, the next
        // round offers the remaining 61440.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(copy.Get(), buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                fail("cannot write the copy", errno);
            }
            done += put;
        }
    }
    if (::fsync(copy.Get()) != 0) fail("cannot sync the copy", errno);
    // Closing can still report a failed write, so the copy counts as made only after it succeeds.
    if (const int error = copy.Close(); error != 0) {
        ::unlink(to.c_str());
        ThrowSystem(to, "cannot close the copy", error);
    }
}

void MoveWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    // EINVAL and ENOSYS mean the flag or the call is unsupported and lead to the fallback;
    // anything else, EEXIST for a taken name included, is final.
    if (errno != EINVAL && errno != ENOSYS) ThrowSystem(from, "cannot move it aside to " + to.string(), errno);
    // A file system without the no-replace flag: the name was free a moment ago.
    if (TypeOf(to) != EntryType::Missing) ThrowSystem(from, "cannot move it aside to " + to.string(), EEXIST);
    if (::rename(from.c_str(), to.c_str()) != 0) ThrowSystem(from, "cannot move it aside to " + to.string(), errno);
}

void ReplaceDurably(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) ThrowSystem(to, "cannot put the rebuilt database in place", errno);
    // If this throws, the rename has already happened and `to` is the new file.
    SyncDirectory(to.parent_path());
}

void SyncDirectory(const fs::path& directory) {
    Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) ThrowSystem(directory, "cannot open the directory to sync it", errno);
    // EINVAL is let through because some file systems cannot sync a directory at all.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) ThrowSystem(directory, "cannot sync the directory", errno);
}

std::string ReadStart(const fs::path& file, std::size_t count) {
    std::ifstream in(file, std::ios::binary);
    // A stream need not set errno when opening fails, so EIO stands in when it is zero.
    if (!in) ThrowSystem(file, "cannot read the file", errno != 0 ? errno : EIO);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    // A shorter file is no error: asking for 100 bytes of a 10-byte file returns 10.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) ThrowSystem(file, "cannot read the file", errno != 0 ? errno : EIO);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) ThrowSystem(file, "cannot read the file", EIO);
    return bytes;
}

std::uintmax_t SizeOf(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (!error) return size;
    // The size is taken through symbolic links, so a link whose target is gone also gives 0,
    // though TypeOf calls it a Symlink.
    if (error == std::errc::no_such_file_or_directory) return 0;
    ThrowSystem(file, "cannot read the file's size", error.value());
}

}  // namespace hl::database_files
