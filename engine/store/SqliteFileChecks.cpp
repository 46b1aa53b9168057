#include "engine/store/SqliteFileChecks.h"

namespace hl::sqlite_files {
namespace {

constexpr std::uint32_t kWalMagicLittleEndian = 0x377f0682;
constexpr std::uint32_t kWalMagicBigEndian = 0x377f0683;
constexpr std::uint32_t kWalFormatVersion = 3007000;

std::uint8_t Byte(std::string_view bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
    return (std::uint32_t{Byte(bytes, at)} << 24) | (std::uint32_t{Byte(bytes, at + 1)} << 16) |
           (std::uint32_t{Byte(bytes, at + 2)} << 8) | std::uint32_t{Byte(bytes, at + 3)};
}

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
    return (std::uint32_t{Byte(bytes, at + 3)} << 24) | (std::uint32_t{Byte(bytes, at + 2)} << 16) |
           (std::uint32_t{Byte(bytes, at + 1)} << 8) | std::uint32_t{Byte(bytes, at)};
}

bool IsPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// The first fixed field that differs from what this game writes, described; empty when all hold.
std::string FixedFieldProblem(std::string_view header) {
    if (header.substr(0, kMagic.size()) != kMagic) return "it does not start with a database header";
    if (PageSizeOf(header) == 0) return "its header names no valid page size";
    const auto write = Byte(header, 18);
    const auto read = Byte(header, 19);
    if (write < 1 || write > 2 || read < 1 || read > 2) return "its header names an unknown file format version";
    if (Byte(header, 20) != 0) return "its header reserves bytes on every page";
    if (Byte(header, 21) != 64 || Byte(header, 22) != 32 || Byte(header, 23) != 32)
        return "its header's payload fractions are wrong";
    const auto schema = BigEndian32(header, 44);
    if (schema > 4) return "its header names an unknown schema format";
    const auto encoding = BigEndian32(header, 56);
    if (encoding > 3) return "its header names an unknown text encoding";
    return {};
}

// Page types a b-tree page starts with: interior index, interior table, leaf index, leaf table.
bool StartsLikeABtreePage(std::uint8_t type) { return type == 2 || type == 5 || type == 10 || type == 13; }

// The page size of an image whose header field is broken: the first size whose second page looks
// like a b-tree page. Tables and their indexes start on the pages right after the schema page.
std::uint32_t GuessPageSize(std::string_view image) {
    for (std::uint32_t size = 512; size <= 65536; size *= 2) {
        if (image.size() > size && StartsLikeABtreePage(Byte(image, size))) return size;
    }
    return 4096;
}

void PutBigEndian16(std::string& image, std::size_t at, std::uint32_t value) {
    image[at] = static_cast<char>((value >> 8) & 0xff);
    image[at + 1] = static_cast<char>(value & 0xff);
}

void PutBigEndian32(std::string& image, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
}

}  // namespace

std::uint32_t PageSizeOf(std::string_view header) {
    if (header.size() < 18) return 0;
    const std::uint32_t field = (std::uint32_t{Byte(header, 16)} << 8) | Byte(header, 17);
    const std::uint32_t size = field == 1 ? 65536 : field;
    return IsPageSize(size) ? size : 0;
}

std::string FileProblem(std::string_view header, std::uintmax_t fileSize, bool walInUse) {
    if (fileSize == 0) return "the file is empty";
    if (fileSize < kHeaderSize || header.size() < kHeaderSize) {
        if (header.substr(0, kMagic.size()) != kMagic.substr(0, header.size())) return "it is not a database";
        return "the file is cut short inside its header (" + std::to_string(fileSize) + " bytes)";
    }
    if (std::string fixed = FixedFieldProblem(header); !fixed.empty()) return fixed;
    const std::uint32_t pageSize = PageSizeOf(header);
    if (fileSize % pageSize != 0) {
        return "the file is cut short (" + std::to_string(fileSize) + " bytes is not a whole number of " +
               std::to_string(pageSize) + "-byte pages)";
    }
    // The page count is trusted by SQLite only while the change counter matches the field after it.
    const std::uint32_t pages = BigEndian32(header, 28);
    const bool countValid = pages != 0 && BigEndian32(header, 24) == BigEndian32(header, 92);
    if (!walInUse && countValid && fileSize / pageSize < pages) {
        return "the file is cut short (it holds " + std::to_string(fileSize / pageSize) + " of its " +
               std::to_string(pages) + " pages)";
    }
    return {};
}

std::string WalHeaderProblem(std::string_view header) {
    if (header.size() < kWalHeaderSize) return "it is cut short inside its header";
    const std::uint32_t magic = BigEndian32(header, 0);
    if (magic != kWalMagicLittleEndian && magic != kWalMagicBigEndian) return "it does not start with a log header";
    if (BigEndian32(header, 4) != kWalFormatVersion) return "its header names an unknown log format";
    if (!IsPageSize(BigEndian32(header, 8))) return "its header names no valid page size";
    // The header checksum covers its first 24 bytes, read as 32-bit words in the byte order the
    // magic number names.
    const bool bigEndian = magic == kWalMagicBigEndian;
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    for (std::size_t at = 0; at < 24; at += 8) {
        const std::uint32_t x0 = bigEndian ? BigEndian32(header, at) : LittleEndian32(header, at);
        const std::uint32_t x1 = bigEndian ? BigEndian32(header, at + 4) : LittleEndian32(header, at + 4);
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
    if (s0 != BigEndian32(header, 24) || s1 != BigEndian32(header, 28)) return "its header checksum is wrong";
    return {};
}

void RepairImage(std::string& image) {
    if (image.size() < kHeaderSize) image.resize(kHeaderSize, '\0');
    std::uint32_t pageSize = PageSizeOf(image);
    // A valid size may still be a flipped one: trust it only when the page after the schema's
    // starts where that size puts it.
    if (pageSize == 0 || image.size() <= pageSize || !StartsLikeABtreePage(Byte(image, pageSize)))
        pageSize = GuessPageSize(image);
    image.replace(0, kMagic.size(), kMagic);
    PutBigEndian16(image, 16, pageSize == 65536 ? 1 : pageSize);
    image[18] = 1;  // the in-memory copy is read without a write-ahead log
    image[19] = 1;
    image[20] = 0;
    image[21] = 64;
    image[22] = 32;
    image[23] = 32;
    PutBigEndian32(image, 28, 0);  // no page count: the image's size is what there is
    if (BigEndian32(image, 44) > 4) PutBigEndian32(image, 44, 4);
    if (BigEndian32(image, 56) > 3) PutBigEndian32(image, 56, 1);
    if (const std::size_t rest = image.size() % pageSize; rest != 0) image.resize(image.size() + pageSize - rest, '\0');
}

}  // namespace hl::sqlite_files
