#pragma once
// Checks of an SQLite database file and its write-ahead log made on their raw bytes, before SQLite
// reads them. SQLite trusts much of what it finds there: a file cut by a byte reads as if the
// missing bytes were zeros, a write-ahead log with a broken header is silently treated as empty
// (and the next write wipes it), and a flipped byte in the fixed header fields makes the whole
// file unreadable though every page is intact.
//
// The fixed fields are those every database this game writes has: the magic text, file format
// versions 1 or 2, no reserved bytes, the payload fractions 64/32/32, schema format 1-4, UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace hl::sqlite_files {

// The first 16 bytes of every database file.
inline constexpr std::string_view kMagic("SQLite format 3\0", 16);
inline constexpr std::size_t kHeaderSize = 100;
inline constexpr std::size_t kWalHeaderSize = 32;

// The page size a database header names, or 0 when the field holds no valid page size.
std::uint32_t PageSizeOf(std::string_view header);

// What is wrong with the database file as a whole, or empty when nothing is: its size (empty, cut
// inside the header or a page, shorter than the page count its header gives) and its header's
// fixed fields. `header` is the file's first bytes (up to kHeaderSize); `walInUse` says a
// non-empty write-ahead log lies beside it, whose pages may legally extend the file.
std::string FileProblem(std::string_view header, std::uintmax_t fileSize, bool walInUse);

// What is wrong with the header of a non-empty write-ahead log (its first bytes, up to
// kWalHeaderSize), or empty when it is a valid one.
std::string WalHeaderProblem(std::string_view header);

// Makes a whole database image out of a damaged file's bytes, so that SQLite reads every page that
// is still intact: restores the fixed header fields (guessing the page size from the pages when
// the field is broken), turns off the write-ahead mode, drops the page count so the image's own
// size counts, and pads the last page with zeros.
void RepairImage(std::string& image);

}  // namespace hl::sqlite_files
