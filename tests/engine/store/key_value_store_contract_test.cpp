// Behaviour every KeyValueStore must share, run against each implementation, so a test that
// passes on the in-memory store means the same thing on the device's database.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/TempDirectory.h"

namespace hl {
namespace {

// One implementation under test. The name becomes the suffix of the generated test names, and make
// builds a store for the directory it is handed, which an implementation may ignore, as the Memory
// entry does.
struct StoreKind {
    std::string name;
    std::function<std::unique_ptr<KeyValueStore>(const std::filesystem::path& directory)> make;
};

class KeyValueStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with a new store and a
    // directory of its own.
    void SetUp() override { store = GetParam().make(directory.Path()); }
    // Members are destroyed in reverse order, so the store goes first and the directory is removed
    // afterwards. Swapping the two would delete the folder under an open database.
    testing::TempDirectory directory;
    std::unique_ptr<KeyValueStore> store;
};

TEST_P(KeyValueStoreContract, MissingKeyAnswersTheFallbackAndNothingElse) {
    EXPECT_EQ(store->GetString("_playerSave"), "");
    EXPECT_EQ(store->GetString("_playerSave", "fallback"), "fallback");
    // Find tells a missing key from a stored empty text; GetString without a fallback gives "" for
    // both.
    EXPECT_EQ(store->Find("_playerSave"), std::nullopt);
    EXPECT_FALSE(store->HasKey("_playerSave"));
}

TEST_P(KeyValueStoreContract, EmptyValueIsStoredAndIsNotTheSameAsMissing) {
    store->SetString("empty", "");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->Find("empty"), std::optional<std::string>(""));
    EXPECT_EQ(store->GetString("empty", "fallback"), "");
}

TEST_P(KeyValueStoreContract, OverwriteReplacesAndDeleteRemovesOnlyThatKey) {
    store->SetString("a", "first");
    store->SetString("b", "other");
    store->SetString("a", "second");
    EXPECT_EQ(store->GetString("a"), "second");

    store->DeleteKey("a");
    store->DeleteKey("never-written");  // not an error
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetString("b"), "other");

    store->SetString("a", "again");
    EXPECT_EQ(store->GetString("a"), "again");
}

TEST_P(KeyValueStoreContract, ValuesComeBackByteForByte) {
    // The length is needed: 6 bytes, the NUL and 5 more make 12. Built from the bare literal, the
    // string would stop at the NUL and hold just "before".
    const std::string withNul("before\0after", 12);
    const std::string sqlLooking = "'); DROP TABLE kv; --";
    const std::string unicode = "Привет, 世界 — ❄️🔥";
    for (const std::string& value : {withNul, sqlLooking, unicode}) {
        store->SetString(value, value);  // as key too: keys are bytes just the same
        EXPECT_EQ(store->Find(value), std::optional<std::string>(value));
    }
}

TEST_P(KeyValueStoreContract, SetStringsWritesEveryEntryAndALaterEntryOfAKeyWins) {
    store->SetString("_playerSave", "old");
    // The key "twice" is set to 1 and then to 2 within one call, so the order of the list decides
    // what is read back.
    const std::vector<StoreEntry> entries = {{"_playerSave", "new"}, {"_playerSave.previous", "old"}, {"twice", "1"}, {"twice", "2"}};
    store->SetStrings(entries);
    EXPECT_EQ(store->GetString("_playerSave"), "new");
    EXPECT_EQ(store->GetString("_playerSave.previous"), "old");
    EXPECT_EQ(store->GetString("twice"), "2");
    store->SetStrings({});  // nothing to write is not an error
    EXPECT_EQ(store->GetString("_playerSave"), "new");
}

TEST_P(KeyValueStoreContract, KeysStartingWithAPrefixComeInByteOrderAndWildCardsMeanThemselves) {
    // The key ending in .2 is written before the one ending in .1, so insertion order cannot pass
    // for byte order. _playerSave_newgame.x differs from the prefix below in one character and
    // would slip in if the dot matched any character.
    for (const char* key : {"_playerSave", "_playerSave.newgame.2", "_playerSave.newgame.1", "_playerSave.previous.newgame.1",
                            "_playerSave_newgame.x", "%wild", "other"})
        store->SetString(key, "v");
    EXPECT_EQ(store->KeysStartingWith("_playerSave.newgame."),
              (std::vector<std::string>{"_playerSave.newgame.1", "_playerSave.newgame.2"}));
    // As an unescaped LIKE pattern this prefix would match all seven keys.
    EXPECT_EQ(store->KeysStartingWith("%"), std::vector<std::string>{"%wild"});
    EXPECT_EQ(store->KeysStartingWith("none"), std::vector<std::string>{});
    // Every key starts with the empty prefix, so all seven come back.
    EXPECT_EQ(store->KeysStartingWith("").size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, KeyValueStoreContract,
    ::testing::Values(StoreKind{"Memory", [](const std::filesystem::path&) -> std::unique_ptr<KeyValueStore> {
                                    return std::make_unique<MemoryStore>();
                                }},
                      StoreKind{"Sqlite", [](const std::filesystem::path& dir) -> std::unique_ptr<KeyValueStore> {
                                    return std::make_unique<SqliteStore>(dir / "hearthline.db");
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

}  // namespace
}  // namespace hl
