/*
 * Drives the in-memory store's switch for failing writes: while it is on, SetString, SetStrings
 * and DeleteKey throw StoreError and reads still answer with the earlier values; switching it off
 * makes writing work again.
 */
#include "engine/store/MemoryStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace hl {
namespace {

TEST(MemoryStore, FailingWritesThrowAndLeaveTheStoredValuesAlone) {
    MemoryStore store;
    store.SetString("_playerSave", "old");
    store.SetFailWrites(true);

    EXPECT_THROW(store.SetString("_playerSave", "new"), StoreError);
    EXPECT_THROW(store.SetString("fresh", "x"), StoreError);
    EXPECT_THROW(store.DeleteKey("_playerSave"), StoreError);
    // The new key stands first, so a batch that stored entries until it failed would leave "fresh"
    // behind and be caught by the HasKey check below.
    const std::vector<StoreEntry> both = {{"fresh", "x"}, {"_playerSave", "new"}};
    EXPECT_THROW(store.SetStrings(both), StoreError);
    EXPECT_EQ(store.GetString("_playerSave"), "old");  // reads keep working
    EXPECT_FALSE(store.HasKey("fresh"));

    store.SetFailWrites(false);
    store.SetString("_playerSave", "new");
    EXPECT_EQ(store.GetString("_playerSave"), "new");
}

TEST(MemoryStore, FailedWriteNamesTheKeyInItsMessage) {
    MemoryStore store;
    store.SetFailWrites(true);
    try {
        store.SetString("_playerSave", "x");
        FAIL() << "expected a StoreError";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("_playerSave"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace hl
