#include "engine/store/SqlitePageSalvage.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/store/SqliteFileChecks.h"

namespace hl::sqlite_pages {
namespace {

constexpr std::uint8_t kTableLeaf = 0x0D;
constexpr std::size_t kLeafHeaderSize = 8;
// SQLite refuses a database whose pages leave fewer usable bytes than this.
constexpr std::uint32_t kMinUsableSize = 480;

// Bytes of the image that a read may touch: [begin, end), end never past the image.
struct Span {
    std::string_view image;
    std::size_t begin = 0;
    std::size_t end = 0;

    bool Has(std::size_t at, std::size_t count) const { return at >= begin && at <= end && count <= end - at; }
    std::uint8_t Byte(std::size_t at) const { return static_cast<std::uint8_t>(image[at]); }
    std::optional<std::uint32_t> Big16(std::size_t at) const {
        if (!Has(at, 2)) return std::nullopt;
        return (std::uint32_t{Byte(at)} << 8) | Byte(at + 1);
    }
    std::optional<std::uint32_t> Big32(std::size_t at) const {
        if (!Has(at, 4)) return std::nullopt;
        return (std::uint32_t{Byte(at)} << 24) | (std::uint32_t{Byte(at + 1)} << 16) | (std::uint32_t{Byte(at + 2)} << 8) |
               std::uint32_t{Byte(at + 3)};
    }
    // SQLite's variable-length integer: up to eight bytes of seven bits each, high bit set while
    // more follow, then a ninth byte of eight bits. Advances `at` past it.
    std::optional<std::uint64_t> Varint(std::size_t& at) const {
        std::uint64_t value = 0;
        for (int i = 0; i < 9; ++i) {
            if (!Has(at, 1)) return std::nullopt;
            const std::uint8_t byte = Byte(at++);
            if (i == 8) return (value << 8) | byte;
            value = (value << 7) | (byte & 0x7f);
            if ((byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }
};

// The walk over one image with one page size; one per ScanPagesOfSize call.
class PageWalker {
public:
    PageWalker(std::string_view image, std::uint32_t pageSize, std::uint32_t usableSize)
        : image_(image), pageSize_(pageSize), usableSize_(usableSize) {
        const std::uint64_t pages = (image.size() + pageSize - 1) / pageSize;
        pageCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(pages, std::numeric_limits<std::uint32_t>::max()));
        visitedBy_.assign(std::size_t{pageCount_} + 1, 0);
        free_.assign(std::size_t{pageCount_} + 1, false);
    }

    PageScan Walk(bool readFreeList) {
        if (readFreeList) MarkFreePages();
        PageScan scan;
        scan.pageSize = pageSize_;
        for (std::uint32_t page = 1; page <= pageCount_; ++page) WalkLeaf(page, scan);
        // Rows were found in page and cell order; the stable sort keeps that order among equals.
        std::stable_sort(scan.rows.begin(), scan.rows.end(), [](const FoundRow& a, const FoundRow& b) {
            if (a.key != b.key) return a.key < b.key;
            if (a.rowid != b.rowid) return a.rowid > b.rowid;
            return !a.onFreePage && b.onFreePage;
        });
        return scan;
    }

private:
    // The header's list of free pages: a chain of trunk pages, each naming its next trunk, a count,
    // and that many free page numbers. What does not fit the image ends the list.
    void MarkFreePages() {
        const Span header{image_, 0, std::min(image_.size(), sqlite_files::kHeaderSize)};
        std::uint32_t trunk = header.Big32(32).value_or(0);
        ++chain_;
        while (trunk != 0 && trunk <= pageCount_ && visitedBy_[trunk] != chain_) {
            visitedBy_[trunk] = chain_;
            free_[trunk] = true;
            const Span span = PageSpan(trunk);
            const std::optional<std::uint32_t> next = span.Big32(span.begin);
            const std::optional<std::uint32_t> count = span.Big32(span.begin + 4);
            if (!next || !count) return;
            for (std::uint32_t i = 0; i < *count; ++i) {
                const std::optional<std::uint32_t> leaf = span.Big32(span.begin + 8 + 4 * std::size_t{i});
                if (!leaf) break;
                if (*leaf != 0 && *leaf <= pageCount_) free_[*leaf] = true;
            }
            trunk = *next;
        }
    }

    // The usable bytes of a page that the image really holds.
    Span PageSpan(std::uint32_t page) const {
        const std::size_t begin = std::size_t{page - 1} * pageSize_;
        const std::size_t end = std::min(begin + usableSize_, image_.size());
        return Span{image_, begin, std::max(begin, end)};
    }

    void WalkLeaf(std::uint32_t page, PageScan& scan) {
        const Span span = PageSpan(page);
        // The first page starts with the file header; its b-tree header comes after it.
        const std::size_t header = span.begin + (page == 1 ? sqlite_files::kHeaderSize : 0);
        if (!span.Has(header, kLeafHeaderSize) || span.Byte(header) != kTableLeaf) return;
        const std::size_t pointers = header + kLeafHeaderSize;
        // A cell count the damage raised reads only the pointers the page can hold; each cell
        // is checked on its own.
        const std::size_t room = (span.end - pointers) / 2;
        const std::size_t cells = std::min<std::size_t>(*span.Big16(header + 3), room);
        for (std::size_t cell = 0; cell < cells; ++cell) {
            const std::uint32_t offset = *span.Big16(pointers + 2 * cell);
            const std::size_t at = span.begin + offset;
            if (at < pointers) continue;  // a cell never starts inside the page's header
            ReadCell(page, span, at, scan);
        }
    }

    // The bytes of a payload kept on the leaf page itself when it spills to overflow pages.
    std::uint64_t LocalSize(std::uint64_t payload) const {
        const std::uint64_t usable = usableSize_;
        const std::uint64_t most = usable - 35;
        if (payload <= most) return payload;
        const std::uint64_t least = ((usable - 12) * 32 / 255) - 23;
        const std::uint64_t local = least + (payload - least) % (usable - 4);
        return local <= most ? local : least;
    }

    struct TwoTexts {
        std::uint64_t headerSize = 0;
        std::uint64_t keySize = 0;
        std::uint64_t valueSize = 0;
    };

    // The record header at the start of `local`: exactly two text columns whose sizes add up to
    // the payload, or nothing.
    static std::optional<TwoTexts> RecordHeader(const Span& local, std::uint64_t payload) {
        std::size_t at = local.begin;
        const std::optional<std::uint64_t> headerSize = local.Varint(at);
        if (!headerSize || *headerSize > local.end - local.begin || *headerSize > payload) return std::nullopt;
        const std::size_t headerEnd = local.begin + static_cast<std::size_t>(*headerSize);
        const Span header{local.image, local.begin, headerEnd};
        std::uint64_t sizes[2] = {0, 0};
        for (std::uint64_t& size : sizes) {
            if (at >= headerEnd) return std::nullopt;
            const std::optional<std::uint64_t> type = header.Varint(at);
            // Text is an odd serial type from 13 up; its size is (type - 13) / 2.
            if (!type || *type < 13 || *type % 2 == 0) return std::nullopt;
            size = (*type - 13) / 2;
        }
        if (at != headerEnd) return std::nullopt;
        const std::uint64_t body = payload - *headerSize;
        if (sizes[0] > body || sizes[1] != body - sizes[0]) return std::nullopt;
        return TwoTexts{*headerSize, sizes[0], sizes[1]};
    }

    void ReadCell(std::uint32_t page, const Span& span, std::size_t at, PageScan& scan) {
        const std::optional<std::uint64_t> payload = span.Varint(at);
        const std::optional<std::uint64_t> rowid = span.Varint(at);
        if (!payload || !rowid) return;
        const std::uint64_t local = LocalSize(*payload);
        const bool spills = local < *payload;
        // A cell always lies whole on its page, the first overflow page number with it.
        if (local > span.end - at || (spills && span.end - at - local < 4)) return;
        const Span localBytes{image_, at, at + static_cast<std::size_t>(local)};
        const std::optional<TwoTexts> record = RecordHeader(localBytes, *payload);
        if (!record) return;

        std::string bytes(image_.substr(at, static_cast<std::size_t>(local)));
        if (spills && !FollowOverflow(*span.Big32(localBytes.end), *payload - local, bytes)) {
            ++scan.cellsCut;
            return;
        }
        const auto keyAt = static_cast<std::size_t>(record->headerSize);
        const auto keySize = static_cast<std::size_t>(record->keySize);
        FoundRow row;
        row.key = bytes.substr(keyAt, keySize);
        row.value = bytes.substr(keyAt + keySize, static_cast<std::size_t>(record->valueSize));
        row.rowid = static_cast<std::int64_t>(*rowid);
        row.page = page;
        row.onFreePage = free_[page];
        scan.rows.push_back(std::move(row));
    }

    // Appends `remaining` bytes from the chain of overflow pages starting at `next`. False when
    // the chain leaves the image, comes back to a page it has visited, or ends early.
    bool FollowOverflow(std::uint32_t next, std::uint64_t remaining, std::string& bytes) {
        // The chain can hold no more than every page of the image; a larger size is damage, and
        // is refused before anything is allocated for it.
        const std::uint64_t perPage = usableSize_ - 4;
        if (remaining > std::uint64_t{pageCount_} * perPage) return false;
        bytes.reserve(bytes.size() + static_cast<std::size_t>(remaining));
        ++chain_;
        while (remaining > 0) {
            if (next == 0 || next > pageCount_ || visitedBy_[next] == chain_) return false;
            visitedBy_[next] = chain_;
            const Span span = PageSpan(next);
            const std::size_t take = static_cast<std::size_t>(std::min(remaining, perPage));
            if (!span.Has(span.begin + 4, take)) return false;
            bytes.append(image_.substr(span.begin + 4, take));
            remaining -= take;
            next = *span.Big32(span.begin);
        }
        return true;
    }

    std::string_view image_;
    std::uint32_t pageSize_;
    std::uint32_t usableSize_;
    std::uint32_t pageCount_ = 0;
    // Which chain last visited each page: a fresh number per chain, so no set is cleared per cell.
    std::vector<std::uint32_t> visitedBy_;
    std::uint32_t chain_ = 0;
    std::vector<bool> free_;
};

bool IsPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

}  // namespace

PageScan ScanPagesOfSize(std::string_view image, std::uint32_t pageSize, std::uint32_t reservedBytes,
                         bool readFreeList) {
    if (!IsPageSize(pageSize) || reservedBytes > pageSize - kMinUsableSize || image.empty()) {
        PageScan none;
        none.pageSize = pageSize;
        return none;
    }
    return PageWalker(image, pageSize, pageSize - reservedBytes).Walk(readFreeList);
}

PageScan ScanPages(std::string_view image) {
    const bool headerIntact = image.size() >= sqlite_files::kHeaderSize && image.substr(0, sqlite_files::kMagic.size()) == sqlite_files::kMagic &&
                              sqlite_files::PageSizeOf(image) != 0;
    std::uint32_t first = 4096;
    PageScan best;
    if (headerIntact) {
        first = sqlite_files::PageSizeOf(image);
        const auto reserved = static_cast<std::uint8_t>(image[20]);
        best = ScanPagesOfSize(image, first, reserved <= first - kMinUsableSize ? reserved : 0, true);
    } else {
        best = ScanPagesOfSize(image, 4096, 0);
    }
    // A flip can turn the header's page size into another valid one; the header then looks
    // whole and every page is read at the wrong offsets. The size that finds more rows wins.
    for (std::uint32_t size = 512; size <= 65536; size *= 2) {
        if (size == first) continue;
        PageScan scan = ScanPagesOfSize(image, size, 0);
        if (scan.rows.size() > best.rows.size()) best = std::move(scan);
    }
    return best;
}

}  // namespace hl::sqlite_pages
