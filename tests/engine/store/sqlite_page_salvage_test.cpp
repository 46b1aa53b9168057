// The raw page walker on hand-built images: what a whole cell gives, and that no damage to the
// cell, its page or its overflow chain makes it read outside the image (the sanitizer build runs
// these on buffers of the image's exact size) or return a text that is not whole.
#include "engine/store/SqlitePageSalvage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/SqliteRecovery.h"

namespace hl {
namespace {

constexpr std::uint32_t kPageSize = 512;
constexpr std::uint32_t kUsable = kPageSize;  // no reserved bytes

std::string Varint(std::uint64_t value) {
    if (value > 0x00ffffffffffffffULL) {  // nine bytes: eight of seven bits, a last of eight
        std::string bytes(9, '\0');
        bytes[8] = static_cast<char>(value & 0xff);
        value >>= 8;
        for (int i = 7; i >= 0; --i, value >>= 7) bytes[i] = static_cast<char>((value & 0x7f) | 0x80);
        return bytes;
    }
    std::string bytes;
    do {
        bytes.insert(bytes.begin(), static_cast<char>((value & 0x7f) | (bytes.empty() ? 0 : 0x80)));
        value >>= 7;
    } while (value != 0);
    return bytes;
}

void Put16(std::string& image, std::size_t at, std::uint32_t value) {
    image[at] = static_cast<char>(value >> 8);
    image[at + 1] = static_cast<char>(value);
}

void Put32(std::string& image, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

std::size_t Start(std::uint32_t page) { return std::size_t{page - 1} * kPageSize; }

// The local part SQLite keeps on a table leaf page for a payload of `size` bytes.
std::size_t LocalSize(std::size_t size) {
    const std::size_t most = kUsable - 35;
    if (size <= most) return size;
    const std::size_t least = (kUsable - 12) * 32 / 255 - 23;
    const std::size_t local = least + (size - least) % (kUsable - 4);
    return local <= most ? local : least;
}

// A record of two text columns, as SQLite writes the kv table's rows.
std::string KvRecord(const std::string& key, const std::string& value) {
    const std::string types = Varint(2 * key.size() + 13) + Varint(2 * value.size() + 13);
    return Varint(types.size() + 1) + types + key + value;
}

// A database image built page by page.
struct ImageBuilder {
    std::string image;

    explicit ImageBuilder(std::uint32_t pages) : image(std::size_t{pages} * kPageSize, '\0') {}

    // Writes a table leaf holding `cells` (each the bytes of one cell) from the end of the page.
    void Leaf(std::uint32_t page, const std::vector<std::string>& cells) {
        const std::size_t header = Start(page) + (page == 1 ? 100 : 0);
        image[header] = 0x0D;
        Put16(image, header + 3, static_cast<std::uint32_t>(cells.size()));
        std::size_t end = Start(page) + kPageSize;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            end -= cells[i].size();
            image.replace(end, cells[i].size(), cells[i]);
            Put16(image, header + 8 + 2 * i, static_cast<std::uint32_t>(end - Start(page)));
        }
        Put16(image, header + 5, static_cast<std::uint32_t>(end - Start(page)));
    }

    // The cell of a kv row whose payload spills to `overflow` (in that order); returns its bytes
    // after writing the overflow pages.
    std::string Cell(std::int64_t rowid, const std::string& key, const std::string& value,
                     const std::vector<std::uint32_t>& overflow = {}) {
        const std::string payload = KvRecord(key, value);
        const std::size_t local = LocalSize(payload.size());
        std::string cell = Varint(payload.size()) + Varint(static_cast<std::uint64_t>(rowid)) + payload.substr(0, local);
        if (local == payload.size()) {
            EXPECT_TRUE(overflow.empty()) << "the row fits on its page";
            return cell;
        }
        std::string first(4, '\0');
        Put32(first, 0, overflow.empty() ? 0 : overflow[0]);
        cell += first;
        std::size_t at = local;
        for (std::size_t i = 0; i < overflow.size(); ++i) {
            const std::size_t take = std::min<std::size_t>(payload.size() - at, kUsable - 4);
            EXPECT_GT(take, 0u) << "overflow page " << overflow[i] << " is not needed";
            Put32(image, Start(overflow[i]), i + 1 < overflow.size() ? overflow[i + 1] : 0);
            image.replace(Start(overflow[i]) + 4, take, payload.substr(at, take));
            at += take;
        }
        EXPECT_EQ(at, payload.size()) << "the overflow pages given cannot hold the row";
        return cell;
    }
};

// The image in a heap block of exactly its size, so a read past its end is one the address
// sanitizer sees.
class ExactBytes {
public:
    explicit ExactBytes(const std::string& bytes) : size_(bytes.size()), bytes_(new char[bytes.size()]) {
        std::copy(bytes.begin(), bytes.end(), bytes_.get());
    }
    std::string_view View() const { return {bytes_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<char[]> bytes_;
};

sqlite_pages::PageScan Scan(const std::string& image) {
    const ExactBytes exact(image);
    return sqlite_pages::ScanPagesOfSize(exact.View(), kPageSize, 0);
}

// A value of 1,500 bytes: on a 512-byte page it keeps 39 bytes on the leaf and needs three
// overflow pages.
std::string LongValue() {
    std::string value;
    for (int i = 0; value.size() < 1500; ++i) value += "{\"survivor\":" + std::to_string(i) + "},";
    return value.substr(0, 1500);
}

// Page 1 is left zeroed (a header and schema that are gone); the row lives on leaf page 2 and
// overflow pages 3, 4 and 5; page 6 is empty.
struct OneRowImage {
    ImageBuilder builder{6};
    std::string cell;
    std::size_t cellAt = 0;  // where the cell starts in the image
    OneRowImage() {
        cell = builder.Cell(7, "_playerSave", LongValue(), {3, 4, 5});
        builder.Leaf(2, {cell});
        cellAt = Start(2) + kPageSize - cell.size();
    }
};

struct Damage {
    const char* name;
    std::function<void(OneRowImage&)> apply;
    bool found;  // the row is still found whole
    int cut;     // cells the scan reports cut short
};

class PageWalkerDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(PageWalkerDamage, FindsOnlyWholeRowsAndStaysInsideTheImage) {
    OneRowImage row;
    GetParam().apply(row);
    const sqlite_pages::PageScan scan = Scan(row.builder.image);
    EXPECT_EQ(scan.cellsCut, GetParam().cut);
    if (!GetParam().found) {
        EXPECT_TRUE(scan.rows.empty()) << scan.rows[0].key;
        return;
    }
    ASSERT_EQ(scan.rows.size(), 1u);
    EXPECT_EQ(scan.rows[0].key, "_playerSave");
    EXPECT_TRUE(scan.rows[0].value == LongValue()) << scan.rows[0].value.size() << " bytes";
    EXPECT_EQ(scan.rows[0].rowid, 7);
    EXPECT_EQ(scan.rows[0].page, 2u);
}

// A row whose record header agrees with a payload size of about 2^61 bytes: the chain that would
// hold it is longer than the whole image, and is refused before anything is allocated for it.
ImageBuilder HugeRowImage() {
    ImageBuilder builder(6);
    const std::uint64_t valueSize = std::uint64_t{1} << 61;
    const std::string types = Varint(2 * 11 + 13) + Varint(2 * valueSize + 13);
    const std::string start = Varint(types.size() + 1) + types + "_playerSave";
    const std::uint64_t payload = start.size() + valueSize;
    const std::size_t local = LocalSize(payload);
    std::string cell = Varint(payload) + Varint(7) + start + std::string(local - start.size(), 'v') + std::string(4, '\0');
    Put32(cell, cell.size() - 4, 3);
    builder.Leaf(2, {cell});
    return builder;
}

std::size_t OverflowPointerAt(const OneRowImage& row) { return row.cellAt + row.cell.size() - 4; }

INSTANTIATE_TEST_SUITE_P(
    Damages, PageWalkerDamage,
    ::testing::Values(
        Damage{"None", [](OneRowImage&) {}, true, 0},
        Damage{"ChainLoopsBackToItsFirstPage", [](OneRowImage& r) { Put32(r.builder.image, Start(4), 3); }, false, 1},
        Damage{"ChainLoopsOnOnePage", [](OneRowImage& r) { Put32(r.builder.image, Start(3), 3); }, false, 1},
        Damage{"ChainPointsPastTheFile", [](OneRowImage& r) { Put32(r.builder.image, Start(4), 7); }, false, 1},
        Damage{"ChainPointsFarPastTheFile", [](OneRowImage& r) { Put32(r.builder.image, OverflowPointerAt(r), 0xffffffff); }, false, 1},
        Damage{"ChainEndsEarly", [](OneRowImage& r) { Put32(r.builder.image, Start(4), 0); }, false, 1},
        Damage{"FileCutInsideTheLastOverflowPage", [](OneRowImage& r) { r.builder.image.resize(Start(5) + 100); }, false, 1},
        Damage{"FileCutInsideTheOverflowPointer", [](OneRowImage& r) { r.builder.image.resize(OverflowPointerAt(r) + 2); }, false, 0},
        Damage{"FileCutRightAfterTheLastOverflowPage", [](OneRowImage& r) { r.builder.image.resize(Start(6)); }, true, 0},
        // A payload claiming more than the whole image could hold is refused before anything is
        // allocated for it.
        Damage{"PayloadSizeBeyondTheFile", [](OneRowImage& r) { r.builder = HugeRowImage(); }, false, 1},
        Damage{"PayloadSizeBeyondThePageWithoutOverflow",
               [](OneRowImage& r) {
                   // A row that would fit on its page unspilled, claimed by a cell at the page's
                   // very end: the payload runs off the page and off the image.
                   r.builder = ImageBuilder(2);
                   std::string cell = r.builder.Cell(3, "k", std::string(300, 'v'));
                   cell.resize(cell.size() - 200);
                   r.builder.Leaf(2, {cell});
               },
               false, 0},
        // The cell starts with the payload size (two bytes) and the rowid (one); the record header's
        // size, the key's serial type and the value's follow.
        Damage{"RecordHeaderSizeWrong", [](OneRowImage& r) { r.builder.image[r.cellAt + 3] = 0x7f; }, false, 0},
        Damage{"CellPointerPastThePage", [](OneRowImage& r) { Put16(r.builder.image, Start(2) + 8, 0xffff); }, false, 0},
        Damage{"CellPointerIntoThePageHeader", [](OneRowImage& r) { Put16(r.builder.image, Start(2) + 8, 2); }, false, 0},
        Damage{"CellCountBeyondThePage", [](OneRowImage& r) { Put16(r.builder.image, Start(2) + 3, 0xffff); }, true, 0},
        Damage{"LeafFlagLost", [](OneRowImage& r) { r.builder.image[Start(2)] = 0x05; }, false, 0},
        Damage{"KeyIsABlob", [](OneRowImage& r) { r.builder.image[r.cellAt + 4] = static_cast<char>(2 * 11 + 12); }, false, 0}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(PageWalker, OnlyRowsOfExactlyTwoTextsAreKvRows) {
    ImageBuilder builder(2);
    const std::string threeTexts = Varint(4) + Varint(15) + Varint(15) + Varint(15) + "abc";
    const std::string textAndNumber = Varint(3) + Varint(15) + Varint(1) + "a" + std::string(1, '\x05');
    const std::string twoTexts = KvRecord("key", "value");
    std::vector<std::string> cells;
    std::int64_t rowid = 1;
    for (const std::string& record : {threeTexts, textAndNumber, twoTexts}) {
        cells.push_back(Varint(record.size()) + Varint(static_cast<std::uint64_t>(rowid++)) + record);
    }
    builder.Leaf(2, cells);
    const sqlite_pages::PageScan scan = Scan(builder.image);
    ASSERT_EQ(scan.rows.size(), 1u);
    EXPECT_EQ(scan.rows[0].key, "key");
    EXPECT_EQ(scan.rows[0].value, "value");
    EXPECT_EQ(scan.rows[0].rowid, 3);
}

TEST(PageWalker, GroupsRowsByKeyNewestFirstThenInPageOrder) {
    ImageBuilder builder(4);
    // Page 3 and page 4 hold copies of rowid 1 (a live row and a freed copy share it).
    builder.Leaf(2, {builder.Cell(2, "b", "b2"), builder.Cell(1, "a", "a1 on page 2")});
    builder.Leaf(3, {builder.Cell(1, "a", "a1 on page 3"), builder.Cell(5, "a", "a5")});
    builder.Leaf(4, {builder.Cell(1, "b", "b1")});
    const sqlite_pages::PageScan scan = Scan(builder.image);
    std::vector<std::string> values;
    for (const auto& row : scan.rows) values.push_back(row.value);
    EXPECT_EQ(values, (std::vector<std::string>{"a5", "a1 on page 2", "a1 on page 3", "b2", "b1"}));
}

TEST(PageWalker, FindsThePageSizeWhenTheHeaderIsGone) {
    for (const std::uint32_t pageSize : {512u, 1024u, 4096u, 65536u}) {
        // A row on page 3 of an image whose first page is zeroed.
        std::string image(3 * std::size_t{pageSize}, '\0');
        const std::string record = KvRecord("_playerSave", "{\"stage\":3}");
        const std::string cell = Varint(record.size()) + Varint(1) + record;
        const std::size_t page = 2 * std::size_t{pageSize};
        image[page] = 0x0D;
        Put16(image, page + 3, 1);
        Put16(image, page + 8, pageSize - static_cast<std::uint32_t>(cell.size()));
        image.replace(page + pageSize - cell.size(), cell.size(), cell);
        const ExactBytes exact(image);
        const sqlite_pages::PageScan scan = sqlite_pages::ScanPages(exact.View());
        EXPECT_EQ(scan.pageSize, pageSize);
        ASSERT_EQ(scan.rows.size(), 1u) << pageSize;
        EXPECT_EQ(scan.rows[0].value, "{\"stage\":3}");
        EXPECT_EQ(scan.rows[0].page, 3u);
    }
}

TEST(PageWalker, NoImageIsTooShortOrTooOdd) {
    for (const std::string& bytes : {std::string(), std::string(1, '\x0D'), std::string(100, '\x0D'),
                                     std::string("SQLite format 3\0", 16) + std::string(84, '\xff'),
                                     std::string(kPageSize + 9, '\x0D'), std::string(3 * kPageSize, '\xff')}) {
        const ExactBytes exact(bytes);
        EXPECT_TRUE(sqlite_pages::ScanPages(exact.View()).rows.empty()) << bytes.size();
    }
}

// The recovery's choice among what the pages hold, through the damaged-file entry point: the
// newest whole text of each key, every other version of the save kept under a free name.
TEST(PageSalvage, KeepsTheNewestWholeTextOfEachKeyAndTheSaveVersionsItDidNotChoose) {
    ImageBuilder builder(9);
    const std::string cut = LongValue();
    builder.Leaf(2, {builder.Cell(1, "_playerSave", "camp at rowid 1 on page 2"), builder.Cell(2, "_playerSave.previous", "camp, before")});
    builder.Leaf(3, {builder.Cell(1, "_playerSave", "camp at rowid 1 on page 3"), builder.Cell(1, "_playerSave", "camp at rowid 1 on page 2"),
                     builder.Cell(4, "_playerSave.salvaged.1", "kept by an earlier recovery")});
    // A newer row whose text is not UTF-8, and one whose overflow chain breaks off: neither wins.
    builder.Leaf(4, {builder.Cell(9, "_playerSave", "camp\xff broken"), builder.Cell(8, "_playerSave", cut, {5, 6, 7})});
    Put32(builder.image, Start(5), 0);
    builder.Leaf(8, {builder.Cell(3, "_playerSave", "camp at rowid 3")});

    const sqlite_recovery::Salvage salvage = sqlite_recovery::SalvageImage(builder.image);
    std::map<std::string, std::string> records(salvage.records.begin(), salvage.records.end());
    EXPECT_EQ(records, (std::map<std::string, std::string>{
                           {"_playerSave", "camp at rowid 3"},  // the highest rowid of a whole text
                           {"_playerSave.previous", "camp, before"},
                           {"_playerSave.salvaged.1", "kept by an earlier recovery"},
                           {"_playerSave.salvaged.2", "camp at rowid 1 on page 2"},
                           {"_playerSave.salvaged.3", "camp at rowid 1 on page 3"},
                       }));
    EXPECT_EQ(salvage.recordsFromPages, 5);
}

}  // namespace
}  // namespace hl
