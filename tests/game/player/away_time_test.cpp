// How long the camp was left alone is read from a moment the device's clock wrote. A clock is not
// to be trusted blindly: these tests hold the rules that keep a wrong clock from playing time
// that never passed, and the moment's key from ever disagreeing with the record beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "game/player/AwayTime.h"
#include "game/player/SaveWriterThread.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game {
namespace {

using std::chrono::seconds;
using Clock = std::chrono::system_clock;

const Clock::time_point kNow = Clock::time_point(std::chrono::milliseconds(1'800'000'000'000));

std::string SavedSecondsAgo(double s) {
    return FormatSavedAt(kNow - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)));
}

TEST(AwayTime, TheClockSafetyTable) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        double cap;
        double plays;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"no moment stored", std::nullopt, 7200, 0, "no moment"},
        {"unreadable text", std::string("yesterday"), 7200, 0, "cannot be read"},
        {"empty text", std::string(""), 7200, 0, "cannot be read"},
        {"trailing junk", SavedSecondsAgo(600) + "x", 7200, 0, "cannot be read"},
        {"negative count", std::string("-5"), 7200, 0, "cannot be read"},
        {"moment in the future", SavedSecondsAgo(-60), 7200, 0, "in the future"},
        {"a restart, under the least gap", SavedSecondsAgo(kLeastAwaySeconds - 1), 7200, 0, "is under"},
        {"the same moment", SavedSecondsAgo(0), 7200, 0, "is under"},
        {"a real absence", SavedSecondsAgo(600), 7200, 600, "playing 600 s"},
        {"exactly the cap", SavedSecondsAgo(7200), 7200, 7200, "playing 7200 s"},
        {"over the cap plays the cap", SavedSecondsAgo(3 * 86400), 7200, 7200, "capped"},
        {"a cap of 0 switches it off", SavedSecondsAgo(600), 0, 0, "switched off"},
    };
    for (const Case& c : cases) {
        const AwayDecision d = DecideAwayTime(c.stored, kNow, c.cap);
        EXPECT_NEAR(d.playSeconds, c.plays, 1e-3) << c.what;
        EXPECT_NE(d.reason.find(c.reasonHas), std::string::npos) << c.what << ": " << d.reason;
        EXPECT_EQ(d.reason.rfind("playing", 0), 0u) << c.what << ": the log line says what is played";
    }
}

TEST(AwayTime, AnAskedGapIsCappedAndCheckedLikeARealOne) {
    EXPECT_NEAR(AskedAwayTime(3600, 7200).playSeconds, 3600, 1e-9);
    EXPECT_NEAR(AskedAwayTime(99999, 7200).playSeconds, 7200, 1e-9);
    EXPECT_EQ(AskedAwayTime(2, 7200).playSeconds, 0);
    EXPECT_EQ(AskedAwayTime(-10, 7200).playSeconds, 0);
}

TEST(AwayTime, TheStoredMomentReadsBackToTheMillisecond) {
    const Clock::time_point moment = kNow + std::chrono::milliseconds(123);
    const auto read = ParseSavedAt(FormatSavedAt(moment));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, moment);
    EXPECT_EQ(SavedAtKey("_playerSave"), "_playerSave.savedAt");
}

// The moment must move on at every save, also while the camp's record stays the same (a camp
// with nothing to do), or a quiet camp would be caught up again for time it already lived; and
// it must land in the record's own transaction, or a kill between the two would let them disagree.
TEST(AwayTime, TheMomentIsWrittenWithEverySaveAlsoWhenTheRecordIsUnchanged) {
    testing::FakeKeyValueStore store;
    {
        SaveWriterThread writer(store, "_playerSave", "", false);
        writer.Write("camp", 0.0, {{"_playerSave.savedAt", "1000"}});
        ASSERT_TRUE(writer.Wait());
        EXPECT_EQ(store.values["_playerSave"], "camp");
        EXPECT_EQ(store.values["_playerSave.savedAt"], "1000");
        const int writesBefore = store.writes;
        writer.Write("camp", 1.0, {{"_playerSave.savedAt", "2000"}});
        ASSERT_TRUE(writer.Wait());
        EXPECT_EQ(store.values["_playerSave.savedAt"], "2000");
        EXPECT_EQ(store.values["_playerSave"], "camp");
        EXPECT_EQ(store.values["_playerSave.previous"], "")
            << "an unchanged record does not push a generation back";
        EXPECT_EQ(store.writes, writesBefore + 1);
        // Without a moment an unchanged record still costs nothing.
        writer.Write("camp", 2.0);
        ASSERT_TRUE(writer.Wait());
        EXPECT_EQ(store.writes, writesBefore + 1);
    }
    // A store that refuses the transaction keeps both the old record and the old moment.
    store.failWrites = true;
    SaveWriterThread writer(store, "_playerSave", "camp", true);
    writer.Write("camp moved on", 3.0, {{"_playerSave.savedAt", "3000"}});
    EXPECT_FALSE(writer.Wait());
    EXPECT_EQ(store.values["_playerSave"], "camp");
    EXPECT_EQ(store.values["_playerSave.savedAt"], "2000");
}

}  // namespace
}  // namespace hl::game
