#pragma once
// The last resort for a damaged database: the key-value rows read straight off the pages of the
// file's bytes, without the header, the schema or the table's b-tree. Damage to any of those hides
// every row from SQLite while the rows' own cells and overflow pages are still whole elsewhere in
// the file, and pages the database has freed often still hold older versions of the rows.
//
// Nothing in the bytes is trusted: every offset, length and page number is checked against the
// page and the image before it is read, and an overflow chain visits each page at most once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hl::sqlite_pages {

// A cell of a table leaf page whose record is exactly two text columns: a row of the kv table,
// live or left on a page that has since been freed.
struct FoundRow {
    std::string key;
    std::string value;
    std::int64_t rowid = 0;
    std::uint32_t page = 0;   // the leaf page the cell starts on, 1-based
    bool onFreePage = false;  // the intact header's free-page list names the page: an older copy
};

struct PageScan {
    std::uint32_t pageSize = 0;  // the page size the pages were read with
    // Grouped by key (keys in byte order), each key's rows newest first: the highest rowid first,
    // then rows on pages not known to be free, then in page order. A row and the freed copies of
    // it share a rowid, and without an intact header which of them is live cannot be told; the
    // table's root page is its lowest, and a table of a few rows keeps them all there.
    std::vector<FoundRow> rows;
    // Two-text cells whose payload could not be read in full: the overflow chain breaks off, loops,
    // or runs past the end of the image. They are not in `rows`.
    int cellsCut = 0;
};

// Reads every page of `image` (a database file's bytes; a last page cut short is read as far as it
// goes). The page size is the header's when the header is intact; otherwise each size from 512 to
// 65536 is tried and the one that finds the most rows is kept (4096, the game's, wins a tie).
PageScan ScanPages(std::string_view image);

// The same walk with a given page size and count of reserved bytes at the end of every page. The
// free-page list is read only when `readFreeList` is set (the header is known to be intact).
PageScan ScanPagesOfSize(std::string_view image, std::uint32_t pageSize, std::uint32_t reservedBytes,
                         bool readFreeList = false);

}  // namespace hl::sqlite_pages
