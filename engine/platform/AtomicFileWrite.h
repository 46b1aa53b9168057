#pragma once
// WriteFileAtomically: puts a whole text at a path so that the path holds either the old file or
// the new one, never a mix, and only ever a regular file.
//
// The target must be a regular file or not exist yet. Anything else there (a symbolic link, a
// device such as /dev/full, a FIFO, a socket, a directory) is refused untouched: replacing it
// with a file would break whatever it was, and writing through it would put the text somewhere
// the caller never named. A symbolic link is refused rather than followed for the same reason.
//
// The text goes to a new temporary file beside the target (created exclusively, so it never
// opens anything that was already there), is flushed to the disk, and is renamed over the
// target; the folder is flushed last so the rename itself survives a power cut. A replaced
// file keeps its permission bits. On any failure the temporary file is removed and the target
// is as it was.
#include <filesystem>
#include <string>
#include <string_view>

namespace hl {

struct FileWriteResult {
    bool ok = false;
    // Why nothing was written, e.g. "it is a symbolic link, not a regular file" or
    // "cannot create a temporary file in /saves: Permission denied". Empty when ok.
    std::string reason;
    // Only after a failure: the new text is in place but the folder could not be flushed, so the
    // rename may not survive a power cut.
    bool replaced = false;
    explicit operator bool() const { return ok; }
};

FileWriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace hl
