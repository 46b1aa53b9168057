// A write-ahead log that holds several commits (as the game's earlier builds left one, or a
// checkpoint another program held off), damaged in each of the ways a disk damages it: every case
// is told, and the newest commit the log holds is recovered or the damage is plain in the copy.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/TempDirectory.h"
#include "tests/support/Files.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

void FlipBit(const fs::path& file, std::size_t at) {
    std::string bytes = ReadBytes(file);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
    WriteBytes(file, bytes);
}

constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::size_t kPage = 4096;

std::size_t FrameAt(std::size_t index) { return kWalHeader + index * (kFrameHeader + kPage); }

// Three commits of "camp" left in the log, none folded into the file.
void LeaveCommitsInTheLog(const fs::path& database) {
    {
        SqliteStore made(database);
        made.SetString("camp", "first");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const char* value : {"second", "third", "newest"}) {
        const std::string sql = std::string("INSERT INTO kv (key, value) VALUES ('camp', '") + value +
                                "') ON CONFLICT (key) DO UPDATE SET value = excluded.value";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
}

struct WalDamage {
    const char* what;
    std::function<void(const fs::path& database, const fs::path& wal)> apply;
    const char* told;      // a part of the store's line; empty: nothing to tell
    const char* recovers;  // the value "camp" holds afterwards
};

TEST(SqliteWalDamage, EveryDamageToTheLogIsToldAndTheNewestCommitRecovered) {
    const WalDamage cases[] = {
        {"nothing", [](const fs::path&, const fs::path&) {}, "", "newest"},
        {"a bit in the first frame's page", [](const fs::path&, const fs::path& wal) { FlipBit(wal, FrameAt(0) + kFrameHeader + 300); },
         "frame 1 of its", "newest"},
        {"a bit in a middle frame's header", [](const fs::path&, const fs::path& wal) { FlipBit(wal, FrameAt(1) + 2); },
         "fails its checksum", "newest"},
        {"a bit in a frame's stored checksum", [](const fs::path&, const fs::path& wal) { FlipBit(wal, FrameAt(0) + 17); },
         "fails its checksum", "newest"},
        {"the header's checksum", [](const fs::path&, const fs::path& wal) { FlipBit(wal, 25); },
         "its header checksum is wrong", "newest"},
        {"the header's salt", [](const fs::path&, const fs::path& wal) { FlipBit(wal, 17); },
         "its header checksum is wrong", "newest"},
        // A kill between a commit frame's header and its page: the save never returned, and the
        // one before it is what the log holds.
        {"the last commit's own frame torn", [](const fs::path&, const fs::path& wal) { FlipBit(wal, FrameAt(2) + kFrameHeader + 99); },
         "", "third"},
        {"a torn frame after the last commit",
         [](const fs::path&, const fs::path& wal) {
             std::string bytes = ReadBytes(wal);
             std::string torn = bytes.substr(FrameAt(0), kFrameHeader + kPage);
             torn[kFrameHeader + 10] ^= 1;
             WriteBytes(wal, bytes + torn.substr(0, kFrameHeader + 100));
         },
         "", "newest"},
        {"the file's page size made another valid one",
         [](const fs::path& database, const fs::path&) {
             std::string bytes = ReadBytes(database);
             bytes[16] = 0x20;  // 4096 -> 8192
             bytes[17] = 0;
             WriteBytes(database, bytes);
         },
         "was damaged", "newest"},
    };
    for (const WalDamage& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory directory;
        const fs::path database = directory / "hearthline.db";
        const fs::path wal = directory / "hearthline.db-wal";
        LeaveCommitsInTheLog(database);
        ASSERT_GE(fs::file_size(wal), FrameAt(3)) << "the log holds fewer frames than the cases aim at";
        c.apply(database, wal);
        const std::string damagedLog = ReadBytes(wal);

        std::vector<std::string> lines;
        const log::Sink previous = log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
        std::unique_ptr<SqliteStore> store;
        EXPECT_NO_THROW(store = std::make_unique<SqliteStore>(database));
        log::SetSink(previous);
        if (!store) continue;

        if (std::string(c.told).empty()) {
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.told), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("with its -wal"), std::string::npos) << lines[0];
            // The log as it was, before anything replayed or wiped it.
            bool kept = false;
            for (const auto& entry : fs::directory_iterator(directory.Path())) {
                const std::string name = entry.path().filename().string();
                if (name.find(".damaged-") != std::string::npos && name.ends_with("-wal"))
                    kept = ReadBytes(entry.path()) == damagedLog;
            }
            EXPECT_TRUE(kept) << "no copy of the damaged log";
        }
        EXPECT_EQ(store->GetString("camp"), c.recovers);
        // And the game's own writes leave nothing in the log to be damaged.
        store->SetString("camp", "after");
        EXPECT_EQ(fs::file_size(wal), 0u);
    }
}

}  // namespace
}  // namespace hl
