// A real save database, written by the game's own saves, damaged the ways phones damage files:
// opening never throws, one line says what happened, the original is kept aside, and the newest
// save that is still whole is the one that loads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/SqliteStore.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/audio/VibrationController.h"
#include "game/player/PlayerStorage.h"
#include "game/player/SaveChecksum.h"
#include "game/player/SaveFormat.h"
#include "tests/engine/store/TempDirectory.h"
#include "tests/support/Files.h"

namespace hl::game {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Where things are in the fixture's database file.
struct Layout {
    std::size_t pageSize = 0;
    std::size_t pages = 0;
    std::size_t tablePage = 0;  // the kv table's root page, 1-based
    std::size_t indexPage = 0;  // its key index's root page
    // The camp's only: the leaf page holding each record's cell and the overflow pages holding
    // the rest of it, in chain order.
    std::size_t newestLeaf = 0;
    std::vector<std::size_t> newestOverflow;
    std::size_t previousLeaf = 0;
    std::vector<std::size_t> previousOverflow;
    std::string newest;     // the text under "_playerSave"
    std::string newPlayer;  // a different, readable save
    std::size_t Start(std::size_t page) const { return (page - 1) * pageSize; }
};

// What the fixture's saves hold: a new player's kilobyte, whose whole table fits on its root page,
// or a camp of some 8 KB whose two records' cells do not fit on one page: the root is an interior
// page over a leaf per record, each cell's text going on in an overflow page, as in a database of
// a camp played to stage 3.
enum class Fixture {
    NewPlayer,
    Camp
};

// Runs one statement on the database through a connection of the test's own.
void RunSql(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::size_t RootPageOf(const fs::path& database, const std::string& name) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);  // read-only would leave its log behind
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const std::size_t page = sqlite3_step(statement) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int(statement, 0)) : 0;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return page;
}

// The kv table's pages as SQLite's page statistics give them: path "/" is the root, "/000/" its
// first child, "/000/000+000000" the first overflow page of that child's first cell.
std::vector<std::pair<std::string, std::size_t>> TablePagesOf(const fs::path& database) {
    std::vector<std::pair<std::string, std::size_t>> pages;
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT path, pageno FROM dbstat WHERE name = 'kv' ORDER BY path", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        pages.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                           static_cast<std::size_t>(sqlite3_column_int(statement, 1)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return pages;
}

void Truncate(const fs::path& database, std::size_t size) { fs::resize_file(database, size); }

void FillPage(const fs::path& database, const Layout& layout, std::size_t page, bool random) {
    std::string bytes = ReadBytes(database);
    std::mt19937 generator(page);
    for (std::size_t at = layout.Start(page); at < layout.Start(page + 1); ++at)
        bytes[at] = random ? static_cast<char>(generator() & 0xff) : '\0';
    WriteBytes(database, bytes);
}

void FlipByte(const fs::path& database, std::size_t at) {
    std::string bytes = ReadBytes(database);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    WriteBytes(database, bytes);
}

// The offset of `needle` inside one page, where it is not followed by `notBefore`.
std::size_t FindInPage(const fs::path& database, const Layout& layout, std::size_t page, const std::string& needle,
                       char notBefore = '\0') {
    const std::string bytes = ReadBytes(database);
    const std::size_t begin = layout.Start(page);
    for (std::size_t at = bytes.find(needle, begin); at != std::string::npos; at = bytes.find(needle, at + 1)) {
        if (at + needle.size() > begin + layout.pageSize) break;
        if (notBefore == '\0' || bytes[at + needle.size()] != notBefore) return at;
    }
    ADD_FAILURE() << "\"" << needle << "\" is not on page " << page;
    return begin;
}

void LoseTheNewestKeyFromTheIndex(const fs::path& database, const Layout& layout) {
    // Inside the index's copy of the key: the table still has the row, a look-up no longer finds it.
    FlipByte(database, FindInPage(database, layout, layout.indexPage, "_playerSave", '.') + 4);
}

// Only the newest save has vibration off; the flip turns its "false" into "galse".
const std::string kNewestOnly = "\"<IsVibrationOn>k__BackingField\":false";
const std::size_t kNewestOnlyHit = kNewestOnly.size() - 5;

// Previous: the newest record is there but does not read; PreviousNewestGone: it is not there.
enum class Loads {
    Newest,
    Previous,
    PreviousNewestGone,
    NewPlayer,
    WrittenAfterTheDamage
};

std::size_t LastPageOf(std::size_t leaf, const std::vector<std::size_t>& overflow) {
    std::size_t last = leaf;
    for (const std::size_t page : overflow) last = std::max(last, page);
    return last;
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& database, const Layout& layout)> apply;
    Loads loads;
    bool storeNotices = true;  // false: SQLite cannot see it; the save's own check must
    Fixture fixture = Fixture::NewPlayer;
};

class DamagedDatabase : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        previousSink = log::SetSink([this](std::string_view line) { lines.emplace_back(line); });
        const Fixture fixture = ::testing::UnitTest::GetInstance()->current_test_info()->value_param() != nullptr
                                    ? GetParam().fixture
                                    : Fixture::NewPlayer;
        {
            SqliteStore store(database);
            PlayerStorage run;
            run.SetStore(&store);
            run.LoadPlayer();
            if (fixture == Fixture::Camp) {
                hl::Random random(3);
                for (int i = 0; i < 12; ++i) run.ConcretePlayer().AddInjured(20, false, random);
            }
            ASSERT_TRUE(run.SavePlayer());
            run.ConcretePlayer().SetIsMusicOn(false);
            ASSERT_TRUE(run.SavePlayer());
            previous = store.GetString("_playerSave");
            run.ConcretePlayer().SetIsVibrationOn(false);
            ASSERT_TRUE(run.SavePlayer());
            layout.newest = store.GetString("_playerSave");
            ASSERT_EQ(store.GetString("_playerSave.previous"), previous);
        }
        {
            PlayerStorage fresh;
            fresh.LoadPlayer();
            newPlayer = layout.newPlayer = WritePlayerSave(fresh.ConcretePlayer());
        }
        const std::string header = ReadBytes(database).substr(0, 100);
        layout.pageSize = (static_cast<std::size_t>(static_cast<unsigned char>(header[16])) << 8) |
                          static_cast<unsigned char>(header[17]);
        layout.pages = fs::file_size(database) / layout.pageSize;
        layout.tablePage = RootPageOf(database, "kv");
        layout.indexPage = RootPageOf(database, "sqlite_autoindex_kv_1");
        ASSERT_EQ(layout.tablePage, 2u);
        ASSERT_EQ(layout.indexPage, 3u);
        if (fixture == Fixture::NewPlayer) {
            // The rows aim at pages: the whole table on its root page, the index on the last one.
            ASSERT_EQ(layout.pages, 3u) << "the fixture's database changed its layout";
        } else {
            FindTheCampsPages();
        }
        ASSERT_FALSE(fs::exists(directory / "hearthline.db-wal")) << "closing should have folded the log in";
        lines.clear();
    }

    // Which leaf holds which record's cell, and its overflow chain; the rows aim at them.
    void FindTheCampsPages() {
        ASSERT_GT(layout.newest.size(), layout.pageSize) << "the camp's save is too small to spill";
        const std::string bytes = ReadBytes(database);
        std::map<std::string, std::size_t> leafOf;  // b-tree path of a leaf -> its page
        for (const auto& [path, page] : TablePagesOf(database)) {
            if (path == "/") continue;
            if (path.find('+') == std::string::npos) {
                leafOf[path] = page;
                continue;
            }
            const std::size_t leaf = leafOf.at(path.substr(0, path.find('/', 1) + 1));
            const std::string start = bytes.substr(layout.Start(leaf), layout.pageSize);
            const bool newest = start.find("_playerSave{") != std::string::npos;
            ASSERT_TRUE(newest || start.find("_playerSave.previous{") != std::string::npos) << path;
            (newest ? layout.newestLeaf : layout.previousLeaf) = leaf;
            (newest ? layout.newestOverflow : layout.previousOverflow).push_back(page);
        }
        ASSERT_NE(layout.newestLeaf, 0u);
        ASSERT_NE(layout.previousLeaf, 0u);
        ASSERT_NE(layout.newestLeaf, layout.previousLeaf);
        ASSERT_FALSE(layout.newestOverflow.empty());
        ASSERT_FALSE(layout.previousOverflow.empty());
    }
    void TearDown() override {
        log::SetSink(previousSink);
        SoundManagerEvents::CanPlayMusic = SoundManagerEvents::CanPlaySounds = true;
        VibrationController::SetCanVibration(true);
    }

    std::vector<std::string> LinesOf(const std::string& subsystem) const {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind("[" + subsystem + "] ", 0) == 0) found.push_back(line);
        return found;
    }

    // Entries beside the database whose names start with "hearthline.db.<label>-".
    std::vector<fs::path> KeptAside(const std::string& label) const {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(directory.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("hearthline.db." + label + "-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                kept.push_back(entry.path());
            }
        }
        return kept;
    }

    hl::testing::TempDirectory directory;
    const fs::path database = directory / "hearthline.db";
    Layout layout;
    std::string previous;
    std::string newPlayer;
    std::vector<std::string> lines;
    log::Sink previousSink;
};

TEST_P(DamagedDatabase, OpensSaysWhatHappenedKeepsTheOriginalAndLoadsTheNewestGoodSave) {
    const Damage& damage = GetParam();
    damage.apply(database, layout);
    const bool inPlace = fs::is_regular_file(fs::symlink_status(database));
    const std::string damagedBytes = inPlace ? ReadBytes(database) : std::string();
    const std::string damagedWal = fs::exists(directory / "hearthline.db-wal") ? ReadBytes(directory / "hearthline.db-wal") : "";

    std::unique_ptr<SqliteStore> store;
    ASSERT_NO_THROW(store = std::make_unique<SqliteStore>(database));

    const std::vector<std::string> storeLines = LinesOf("store");
    if (damage.storeNotices) {
        ASSERT_EQ(storeLines.size(), 1u) << (storeLines.empty() ? "no line" : storeLines[1 % storeLines.size()]);
        if (inPlace) {
            const std::vector<fs::path> copies = KeptAside("damaged");
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_NE(storeLines[0].find(copies[0].string()), std::string::npos) << storeLines[0];
            EXPECT_TRUE(ReadBytes(copies[0]) == damagedBytes) << "the copy is not the damaged file";
            if (!damagedWal.empty()) {
                EXPECT_TRUE(ReadBytes(copies[0].string() + "-wal") == damagedWal) << "the log's copy differs";
            }
        } else {
            const std::vector<fs::path> moved = KeptAside("set-aside");
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_NE(storeLines[0].find(moved[0].string()), std::string::npos) << storeLines[0];
        }
    } else {
        EXPECT_TRUE(storeLines.empty()) << storeLines[0];
    }

    PlayerStorage storage;
    storage.SetStore(store.get());
    storage.SetUtcClock([] { return std::chrono::system_clock::time_point{}; });
    storage.LoadPlayer();
    const std::string loaded = WritePlayerSave(storage.ConcretePlayer());
    switch (damage.loads) {
        case Loads::Newest: EXPECT_EQ(loaded, layout.newest); break;
        case Loads::Previous:
        case Loads::PreviousNewestGone: EXPECT_EQ(loaded, previous); break;
        case Loads::NewPlayer: EXPECT_EQ(loaded, newPlayer); break;
        case Loads::WrittenAfterTheDamage: EXPECT_EQ(loaded, layout.newPlayer); break;
    }
    if (damage.loads == Loads::Previous) {
        const std::vector<std::string> saveLines = LinesOf("save");
        ASSERT_EQ(saveLines.size(), 1u);
        EXPECT_NE(saveLines[0].find("loaded the save before it"), std::string::npos) << saveLines[0];
        // The hit record is kept as it was found.
        std::string hit = layout.newest;
        const std::size_t at = hit.find(kNewestOnly) + kNewestOnlyHit;
        hit[at] = static_cast<char>(hit[at] ^ 0x01);
        EXPECT_EQ(store->GetString("_playerSave.unreadable.1970-01-01T00:00:00Z"), hit);
    }

    // What is in place now is a sound database the game keeps saving to.
    storage.ConcretePlayer().SetIsSoundOn(!storage.ConcretePlayer().IsSoundOn());
    EXPECT_TRUE(storage.SavePlayer());
    const std::string saved = store->GetString("_playerSave");
    store.reset();
    lines.clear();
    EXPECT_EQ(SqliteStore(database).GetString("_playerSave"), saved);
    EXPECT_TRUE(LinesOf("store").empty()) << LinesOf("store")[0];
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedDatabase,
    ::testing::Values(
        // The last page is the key index: the phone's "nothing found, new player" case.
        Damage{"CutByTheLastByte", [](const fs::path& db, const Layout& l) { Truncate(db, 3 * l.pageSize - 1); }, Loads::Newest},
        Damage{"CutInHalf", [](const fs::path& db, const Layout& l) { Truncate(db, 3 * l.pageSize / 2); }, Loads::NewPlayer},
        Damage{"CutToNothing", [](const fs::path& db, const Layout&) { Truncate(db, 0); }, Loads::NewPlayer},
        Damage{"CutToTheHeader", [](const fs::path& db, const Layout&) { Truncate(db, 100); }, Loads::NewPlayer},
        Damage{"HeaderMagicFlipped", [](const fs::path& db, const Layout&) { FlipByte(db, 0); }, Loads::Newest},
        Damage{"HeaderPageSizeFlipped", [](const fs::path& db, const Layout&) { FlipByte(db, 16); }, Loads::Newest},
        Damage{"HeaderFormatVersionFlipped", [](const fs::path& db, const Layout&) { FlipByte(db, 18); }, Loads::Newest},
        Damage{"HeaderPayloadFractionFlipped", [](const fs::path& db, const Layout&) { FlipByte(db, 21); }, Loads::Newest},
        Damage{"IndexLosesTheNewestKey", LoseTheNewestKeyFromTheIndex, Loads::Newest},
        Damage{"IndexLosesTheNewestKeyAndASecondRowIsWritten",
               [](const fs::path& db, const Layout& l) {
                   LoseTheNewestKeyFromTheIndex(db, l);
                   // Written as the game writes it: the text and its checksum together.
                   RunSql(db, "INSERT INTO kv (key, value) VALUES ('_playerSave', '" + l.newPlayer + "')");
                   RunSql(db, "UPDATE kv SET value = '" + SaveChecksum(l.newPlayer) + "' WHERE key = '_playerSave.checksum'");
               },
               Loads::WrittenAfterTheDamage},
        // A valid size, only not the file's: the header looks whole and every page is misread.
        Damage{"PageSizeMadeAnotherValidSize", [](const fs::path& db, const Layout&) { FlipByte(db, 16); }, Loads::Newest},
        Damage{"CampPageSizeMadeAnotherValidSize", [](const fs::path& db, const Layout&) { FlipByte(db, 17); },
               Loads::Newest, true, Fixture::Camp},
        Damage{"IndexPageHeaderFlipped", [](const fs::path& db, const Layout& l) { FlipByte(db, l.Start(l.indexPage) + 5); }, Loads::Newest},
        Damage{"TablePageHeaderFlipped", [](const fs::path& db, const Layout& l) { FlipByte(db, l.Start(l.tablePage) + 5); }, Loads::Newest},
        // Inside the newest record's text: no page is broken, the save itself is.
        Damage{"NewestRecordFlipped",
               [](const fs::path& db, const Layout& l) { FlipByte(db, FindInPage(db, l, l.tablePage, kNewestOnly) + kNewestOnlyHit); },
               Loads::Previous, false},
        Damage{"GarbageLogBeside", [](const fs::path& db, const Layout&) { WriteBytes(db.string() + "-wal", std::string(4096, 'g')); }, Loads::Newest},
        // The header and the schema gone: SQLite finds no table, its root page still holds it.
        Damage{"FirstPageZeroed", [](const fs::path& db, const Layout& l) { FillPage(db, l, 1, false); }, Loads::Newest},
        Damage{"FirstPageRandom", [](const fs::path& db, const Layout& l) { FillPage(db, l, 1, true); }, Loads::Newest},
        // A camp's records spill from their leaves to overflow pages; the raw scan of the pages
        // finds them without the header, the schema or the table's root.
        Damage{"CampFirstPageZeroed", [](const fs::path& db, const Layout& l) { FillPage(db, l, 1, false); },
               Loads::Newest, true, Fixture::Camp},
        Damage{"CampFirstPageRandom", [](const fs::path& db, const Layout& l) { FillPage(db, l, 1, true); },
               Loads::Newest, true, Fixture::Camp},
        Damage{"CampTableRootZeroed", [](const fs::path& db, const Layout& l) { FillPage(db, l, l.tablePage, false); },
               Loads::Newest, true, Fixture::Camp},
        // The newest record's overflow page is the file's last: a cut right after the previous
        // record's pages leaves the newest's cell without the rest of its text, which must not be
        // taken for a whole save.
        Damage{"CampCutRightAfterThePreviousRecord",
               [](const fs::path& db, const Layout& l) {
                   const std::size_t last = LastPageOf(l.previousLeaf, l.previousOverflow);
                   ASSERT_LT(last, LastPageOf(l.newestLeaf, l.newestOverflow)) << "the cut would not reach the newest";
                   ASSERT_LT(l.newestLeaf, last) << "the cut would take the newest's cell too";
                   Truncate(db, l.Start(last + 1));
               },
               Loads::PreviousNewestGone, true, Fixture::Camp},
        Damage{"CampNewestLeafZeroed", [](const fs::path& db, const Layout& l) { FillPage(db, l, l.newestLeaf, false); },
               Loads::PreviousNewestGone, true, Fixture::Camp},
        Damage{"DirectoryInPlace",
               [](const fs::path& db, const Layout&) {
                   fs::rename(db, db.string() + ".elsewhere");
                   fs::create_directory(db);
               },
               Loads::NewPlayer},
        Damage{"SymlinkInPlace",
               [](const fs::path& db, const Layout&) {
                   fs::rename(db, db.string() + ".elsewhere");
                   fs::create_symlink(db.string() + ".elsewhere", db);
               },
               Loads::NewPlayer}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(DamagedDatabase, NothingIsWrittenThroughALinkInPlaceOfTheDatabase) {
    const fs::path target = directory / "elsewhere.db";
    fs::rename(database, target);
    const std::string before = ReadBytes(target);
    fs::create_symlink(target, database);
    {
        SqliteStore store(database);
        store.SetString("_playerSave", "new camp");
    }
    EXPECT_TRUE(ReadBytes(target) == before);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(database)));
    ASSERT_EQ(KeptAside("set-aside").size(), 1u);
    EXPECT_TRUE(fs::is_symlink(KeptAside("set-aside")[0]));
}

}  // namespace
}  // namespace hl::game
