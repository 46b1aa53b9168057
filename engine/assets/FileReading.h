#pragma once
// FileReading: reads a whole file that somebody else wrote (a data file, a save to import) without
// trusting it. Only a regular file is read (a symbolic link is followed to one); a directory, a
// device such as /dev/zero, a named pipe or a socket is refused before a byte is read, and so is
// a file larger than the caller's limit. Opening never waits on a pipe with no writer.
#include <cstdint>
#include <filesystem>
#include <string>

namespace hl {

enum class FileProblem {
    None,
    Missing,     // nothing at the path (or a dangling link)
    NotRegular,  // a directory, a device, a pipe, a socket
    TooLarge,    // more bytes than the limit
    Unreadable,  // permissions, an I/O error
};

struct FileText {
    std::string text;  // the whole file when problem is None
    FileProblem problem = FileProblem::None;
    std::string reason;  // to follow the file's name: "is a directory, not a file"
    explicit operator bool() const { return problem == FileProblem::None; }
};

// The whole file at `path`, at most `maxBytes` long. Never throws for a bad path or file.
FileText ReadFileText(const std::filesystem::path& path, std::uintmax_t maxBytes);

}  // namespace hl
