#pragma once
// The file-system side of keeping a database whole: the files SQLite keeps beside a database, the
// names under which damaged or odd entries are kept aside, and the durable copies and renames
// that replace a database without ever losing the original. Nothing here deletes a user's file.
//
// Every function throws StoreError naming the path and the system's reason.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hl::database_files {

// The files SQLite may keep beside `database`: its write-ahead log, the log's index and the
// rollback journal, in that order.
std::vector<std::filesystem::path> CompanionsOf(const std::filesystem::path& database);

enum class EntryType {
    Missing,
    File,
    Directory,
    Symlink,
    Other
};
// What is at `path` itself, a symbolic link not followed.
EntryType TypeOf(const std::filesystem::path& path);
std::string_view DescribeEntry(EntryType type);  // "a directory", "a symbolic link", ...

// A UTC time for file names: 20240301T080000Z.
std::string FileStamp(std::chrono::system_clock::time_point now);

// "<database>.<label>-<stamp>", or with "-2", "-3", ... appended, whichever is the first name that
// neither exists itself nor has a companion (see CompanionsOf) beside it.
std::filesystem::path FreeAsideName(const std::filesystem::path& database, std::string_view label,
                                    std::string_view stamp);

// Copies the file `from` to the new file `to` (never over an existing one) and syncs the copy.
// A partial copy is removed when the copy fails.
void CopyDurably(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` to `to` in the same directory, refusing when `to` exists.
void MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` over `to` (the replacement is atomic) and syncs the directory.
void ReplaceDurably(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a directory's entries (new, renamed or removed names) to the disk.
void SyncDirectory(const std::filesystem::path& directory);

// Up to `count` bytes from the start of a file.
std::string ReadStart(const std::filesystem::path& file, std::size_t count);
// The whole file.
std::string ReadWhole(const std::filesystem::path& file);
// Zero when the file is missing.
std::uintmax_t SizeOf(const std::filesystem::path& file);

}  // namespace hl::database_files
