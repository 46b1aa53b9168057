/*
 * These tests run PlayerStorage through loading, saving, falling back and repairing, mostly
 * against an in-memory store whose reads and writes can be made to fail. The fixture wires in that
 * store, a fixed clock, a log sink and an analytics sink, so a test can check stored texts, log
 * lines and event order together. A typical test puts text under "_playerSave" or
 * "_playerSave.previous", calls LoadPlayer, then checks the player and what the store holds after
 * SavePlayer. LoadPlayer has to come before SavePlayer, because what loading found decides whether
 * this run may write. One test uses a real SQLite file, since it needs a real lock.
 */
#include "game/player/PlayerStorage.h"

#include "game/player/CampCounts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/audio/VibrationController.h"
#include "game/core/GameEvents.h"
#include "game/player/SaveFormat.h"
#include "game/player/SaveTools.h"
#include "game/tools/Metrica.h"
#include "tests/engine/store/TempDirectory.h"
#include "tests/game/player/FakeKeyValueStore.h"
#include "tests/game/player/SaveFixtures.h"

namespace hl::game {
namespace {

using testing::CompactFixture;
using testing::FakeKeyValueStore;

// Keeps a copy of each reported event with its parameters, in the order reported, so a test can
// compare a whole parameter set at once.
class RecordingAnalytics final : public hl::AnalyticsSink {
public:
    std::vector<std::pair<std::string, hl::AnalyticsParams>> events;
    void ReportEvent(const std::string& name, const hl::AnalyticsParams& params) override { events.emplace_back(name, params); }
    void Flush() override {}
};

// Holds the storage under test and what it points to. The storage is declared after the store and
// the random source, so it is destroyed before them and its pointers stay valid for its whole
// life.
class PlayerStorageTest : public ::testing::Test {
protected:
    FakeKeyValueStore store;
    hl::Random random{1};
    PlayerStorage storage;
    std::vector<std::string> logLines;
    std::vector<std::string> events;  // the order of load-time events
    hl::log::Sink previousSink;
    RecordingAnalytics analytics;
    // The file time of 2024-03-01 08:00:00 UTC, which is why the keys of kept texts below end in
    // "2024-03-01T08:00:00Z".
    std::chrono::system_clock::time_point now = JsonDateTime::FromFileTime(133537536000000000);

    void SetUp() override {
        storage.SetStore(&store);
        storage.SetRandom(&random);
        // The lambda reads the member at each call, so a test moves time on by changing `now`,
        // without setting the clock again.
        storage.SetUtcClock([this] { return now; });
        // The sink captures this fixture, so the one that was there before is remembered and put
        // back in TearDown; otherwise a later log line would reach a destroyed object.
        previousSink = hl::log::SetSink([this](std::string_view line) { logLines.emplace_back(line); });
        // These events are static and outlive the test. The fixture's address is the subscription
        // key, and TearDown must use the same one to unsubscribe.
        GameManagerEvents::PlayerLoadedAction.SubscribeFn(this, [this] { events.push_back("loaded"); });
        Player::ChangeTechAction.SubscribeFn(this, [this](TechnologyType) { events.push_back("tech"); });
        Metrica::SetSink(&analytics);
    }
    void TearDown() override {
        hl::log::SetSink(previousSink);
        GameManagerEvents::PlayerLoadedAction.UnsubscribeFn(this);
        Player::ChangeTechAction.UnsubscribeFn(this);
        Metrica::SetSink(nullptr);
        // Loading a player applies its settings to these process-wide flags. The camp fixture
        // turns music and vibration off, and without this reset the next test would start with
        // them off.
        SoundManagerEvents::CanPlayMusic = SoundManagerEvents::CanPlaySounds = true;
        VibrationController::SetCanVibration(true);
    }
};

// With neither generation stored, loading builds a player in memory and leaves the store alone;
// the first write is left to SavePlayer.
TEST_F(PlayerStorageTest, AnEmptyStoreStartsANewPlayerWithoutWritingIt) {
    storage.LoadPlayer();
    const Player& p = storage.ConcretePlayer();
    EXPECT_EQ(p.WorldEtap(), 1);
    ASSERT_EQ(p.PlayerTechnologies().size(), 1u);
    EXPECT_EQ(p.PlayerTechnologies()[0], Technology(TechnologyType::Hearth, 1));
    EXPECT_TRUE(p.PlayerWarehouses().empty());
    // The survivor a new player starts with has frozen point 0 and is active, unlike one added
    // later, which starts at 20 and inactive (see the save and reload test).
    ASSERT_EQ(p.Injureds().size(), 1u);
    EXPECT_EQ(p.Injureds()[0]->FrozenPoint(), 0);
    EXPECT_TRUE(p.Injureds()[0]->IsActive());
    EXPECT_EQ(p.Injureds()[0]->GetInjuredState(), InjuredState::Froze);
    EXPECT_EQ(p.Injureds()[0]->InjuredTask(), nullptr);
    EXPECT_TRUE(p.IsMusicOn() && p.IsSoundOn() && p.IsVibrationOn());
    // The hearth is announced before the player is, so the flow can skip that save.
    EXPECT_EQ(events, (std::vector<std::string>{"tech", "loaded"}));
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(logLines, (std::vector<std::string>{"[save] no saved player yet; a new player starts"}));
}

// Comparing the rewritten text with the fixture covers every field the save holds, without naming
// them. The list of events has no "tech": technologies that come from a save are not announced as
// changes.
TEST_F(PlayerStorageTest, ASavedPlayerIsLoadedAndItsSettingsApplied) {
    store.values["_playerSave"] = CompactFixture("camp_in_progress.json");
    storage.LoadPlayer();
    EXPECT_EQ(WritePlayerSave(storage.ConcretePlayer()), CompactFixture("camp_in_progress.json"));
    EXPECT_FALSE(SoundManagerEvents::CanPlayMusic);
    EXPECT_TRUE(SoundManagerEvents::CanPlaySounds);
    EXPECT_FALSE(VibrationController::CanVibration());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
}

// Index 1 is the survivor AddNewInjured appends, since a new player already has one at index 0.
TEST_F(PlayerStorageTest, SavingAndLoadingInANewRunGivesTheSamePlayer) {
    storage.LoadPlayer();
    storage.AddNewInjured();
    // Values such as 0.7f and 1e-3f have no exact binary form, so they test whether the text
    // carries enough digits to bring the position back.
    storage.ConcretePlayer().Injureds()[1]->SavePosition({0.7f, -2.5f, 1e-3f});
    storage.ConcretePlayer().SetIsSoundOn(false);
    ASSERT_TRUE(storage.SavePlayer());
    const std::string saved = store.values.at("_playerSave");

    // A second storage on the same store stands for the next start of the game: nothing but the
    // stored text passes from one to the other.
    PlayerStorage nextRun;
    nextRun.SetStore(&store);
    nextRun.LoadPlayer();
    EXPECT_EQ(WritePlayerSave(nextRun.ConcretePlayer()), saved);
    const Injured& newcomer = *nextRun.ConcretePlayer().Injureds()[1];
    EXPECT_EQ(newcomer.FrozenPoint(), 20);  // FullFreezing of the default configuration
    EXPECT_FALSE(newcomer.IsActive());
    EXPECT_EQ(newcomer.InjuredPosition(), Vec3(0.7f, -2.5f, 1e-3f));
}

TEST_F(PlayerStorageTest, AnUnreadableSaveIsKeptAsideAndANewPlayerStarts) {
    const std::vector<std::string> unreadable = {
        "{\"<WorldEtap>k__BackingField\":",      // cut short
        "[{\"<WorldEtap>k__BackingField\":2}]",  // not a record
        "\x01\x02 garbage",                      // not JSON
    };
    for (const std::string& text : unreadable) {
        // Each text gets its own store and run. The clock stands still, so in a shared store the
        // second text would find its backup key taken and get a suffixed one.
        FakeKeyValueStore local;
        local.values["_playerSave"] = text;
        PlayerStorage run;
        run.SetStore(&local);
        run.SetUtcClock([this] { return now; });
        logLines.clear();
        events.clear();
        run.LoadPlayer();

        const std::string backupKey = "_playerSave.unreadable.2024-03-01T08:00:00Z";
        ASSERT_EQ(local.values.count(backupKey), 1u) << text;
        EXPECT_EQ(local.values.at(backupKey), text);
        ASSERT_EQ(logLines.size(), 1u) << text;
        EXPECT_EQ(logLines[0].rfind("[save] ", 0), 0u) << logLines[0];
        EXPECT_NE(logLines[0].find(backupKey), std::string::npos) << logLines[0];
        EXPECT_EQ(run.ConcretePlayer().PlayerTechnologies()[0], Technology(TechnologyType::Hearth, 1)) << text;
        // Only the last event is checked, because the new player's hearth is announced before it.
        EXPECT_EQ(events.back(), "loaded");
        // The copy is safe, so the new player may be saved over the old key.
        EXPECT_TRUE(run.SavePlayer());
        EXPECT_TRUE(ReadPlayerSave(local.values.at("_playerSave")));
        EXPECT_EQ(local.values.at(backupKey), text);
    }
}

// Backup keys are exact only to the second. When the key is taken, the new copy gets "-2" and the
// older one keeps its text.
TEST_F(PlayerStorageTest, ASecondUnreadableSaveInTheSameSecondGetsItsOwnKey) {
    store.values["_playerSave"] = "nonsense";
    store.values["_playerSave.unreadable.2024-03-01T08:00:00Z"] = "older nonsense";
    storage.LoadPlayer();
    EXPECT_EQ(store.values.at("_playerSave.unreadable.2024-03-01T08:00:00Z"), "older nonsense");
    EXPECT_EQ(store.values.at("_playerSave.unreadable.2024-03-01T08:00:00Z-2"), "nonsense");
}

// The write failure covers only the load, when the bad text should be copied aside. Saving stays
// refused after the store works again, because the text under the main key is still the only copy.
TEST_F(PlayerStorageTest, WhenTheBadSaveCannotBeKeptThisRunNeverWritesOverIt) {
    store.values["_playerSave"] = "nonsense";
    store.failWrites = true;
    storage.LoadPlayer();
    EXPECT_EQ(events.back(), "loaded");
    store.failWrites = false;
    EXPECT_FALSE(storage.SavePlayer());
    EXPECT_EQ(store.values.at("_playerSave"), "nonsense");
}

// A failed read is not the same as an empty store. The run goes on with a new player at WorldEtap
// 1, but saving that player would replace a camp that is still there, so the refusal lasts even
// after reads work again.
TEST_F(PlayerStorageTest, WhenTheStoreCannotBeReadThisRunNeverWritesOverIt) {
    store.values["_playerSave"] = CompactFixture("camp_in_progress.json");
    store.failReads = true;
    storage.LoadPlayer();
    EXPECT_EQ(events.back(), "loaded");
    EXPECT_EQ(storage.ConcretePlayer().WorldEtap(), 1);
    store.failReads = false;
    EXPECT_FALSE(storage.SavePlayer());
    EXPECT_EQ(store.values.at("_playerSave"), CompactFixture("camp_in_progress.json"));
}

TEST_F(PlayerStorageTest, AFailedWriteIsLoggedAndNotReportedAsSaved) {
    storage.LoadPlayer();
    // Drops the line LoadPlayer wrote about the new player, so the count below is of the failed
    // save alone.
    logLines.clear();
    store.failWrites = true;
    EXPECT_FALSE(storage.SavePlayer());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("database is locked"), std::string::npos);
    store.failWrites = false;
    EXPECT_TRUE(storage.SavePlayer());  // the game went on and the next save lands
}

TEST_F(PlayerStorageTest, EverySaveKeepsTheTextItReplacesInTheSameWrite) {
    storage.LoadPlayer();
    ASSERT_TRUE(storage.SavePlayer());
    const std::string first = store.values.at("_playerSave");
    storage.ConcretePlayer().SetIsMusicOn(false);
    // Taken after the first save, so the difference is the second save alone. The fake counts
    // transactions, not keys: two keys change and the count goes up by one.
    const int writes = store.writes;
    ASSERT_TRUE(storage.SavePlayer());
    EXPECT_EQ(store.writes, writes + 1) << "both keys in one transaction";
    EXPECT_EQ(store.values.at("_playerSave.previous"), first);
    EXPECT_EQ(store.values.at("_playerSave"), WritePlayerSave(storage.ConcretePlayer()));
}

// SavePlayer returning true means the store holds the current player, not that something was
// written. Three calls here give one write: the first and the third find the text unchanged.
TEST_F(PlayerStorageTest, ASaveThatChangesNothingWritesNothing) {
    store.values["_playerSave"] = CompactFixture("camp_in_progress.json");
    storage.LoadPlayer();
    EXPECT_TRUE(storage.SavePlayer());
    EXPECT_EQ(store.writes, 0) << "the loaded text is what is stored";
    storage.ConcretePlayer().SetIsSoundOn(false);
    EXPECT_TRUE(storage.SavePlayer());
    EXPECT_TRUE(storage.SavePlayer());
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(store.values.at("_playerSave.previous"), CompactFixture("camp_in_progress.json"));
}

// Loading tries the newest text first, then the generation before it. The torn text is kept under
// a dated key, and a single log line tells both what was wrong and what was loaded instead.
TEST_F(PlayerStorageTest, AnUnreadableNewestSaveFallsBackToTheOneBeforeIt) {
    const std::string previous = CompactFixture("camp_in_progress.json");
    store.values["_playerSave"] = "{\"<WorldEtap>k__BackingField\":";  // torn
    store.values["_playerSave.previous"] = previous;
    storage.LoadPlayer();

    EXPECT_EQ(WritePlayerSave(storage.ConcretePlayer()), previous);
    EXPECT_EQ(store.values.at("_playerSave.unreadable.2024-03-01T08:00:00Z"), "{\"<WorldEtap>k__BackingField\":");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("cannot be read"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("loaded the save before it from \"_playerSave.previous\""), std::string::npos) << logLines[0];

    // The store still holds the torn text, so an unchanged player is written; the good text stays
    // one generation back.
    EXPECT_TRUE(storage.SavePlayer());
    EXPECT_EQ(store.values.at("_playerSave"), previous);
    EXPECT_EQ(store.values.at("_playerSave.previous"), previous);
}

// A missing newest record does not mean a new player as long as the previous generation is there;
// only when both are missing does a new player start without a warning.
TEST_F(PlayerStorageTest, AMissingNewestSaveFallsBackToTheOneBeforeIt) {
    store.values["_playerSave.previous"] = CompactFixture("camp_in_progress.json");
    storage.LoadPlayer();
    EXPECT_EQ(WritePlayerSave(storage.ConcretePlayer()), CompactFixture("camp_in_progress.json"));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("there is no saved player under \"_playerSave\"; loaded the save before it"),
              std::string::npos)
        << logLines[0];
}

// Each backup key is built from the key its text was found under, so two copies made in the same
// second do not collide.
TEST_F(PlayerStorageTest, WhenNeitherGenerationReadsBothAreKeptAndANewPlayerStarts) {
    store.values["_playerSave"] = "nonsense";
    store.values["_playerSave.previous"] = "older nonsense";
    storage.LoadPlayer();
    EXPECT_EQ(storage.ConcretePlayer().WorldEtap(), 1);
    EXPECT_EQ(store.values.at("_playerSave.unreadable.2024-03-01T08:00:00Z"), "nonsense");
    EXPECT_EQ(store.values.at("_playerSave.previous.unreadable.2024-03-01T08:00:00Z"), "older nonsense");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("cannot be read either"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("started a new player"), std::string::npos) << logLines[0];
}

// A locked database is reported as a passing state with a promise to retry; a read-only one or a
// failed disk is reported without that promise. The fake fails with the kind given in each row.
TEST_F(PlayerStorageTest, NotNowAndNeverAreToldApartAndNotRepeated) {
    struct Case {
        hl::StoreErrorKind kind;
        const char* says;
        bool retries;
    };
    for (const Case& c : {Case{hl::StoreErrorKind::Busy, "[save] error: not saved now: the database is locked", true},
                          Case{hl::StoreErrorKind::ReadOnly, "[save] error: not saved: writing \"_playerSave\" failed, the database is read-only", false},
                          Case{hl::StoreErrorKind::Io, "[save] error: not saved: writing \"_playerSave\" failed, the disk failed", false}}) {
        FakeKeyValueStore local;
        PlayerStorage run;
        run.SetStore(&local);
        run.LoadPlayer();
        local.failWrites = true;
        local.writeFailure = c.kind;
        logLines.clear();
        EXPECT_FALSE(run.SavePlayer());
        // The same failure again adds no line, so the log still has one line after two failed
        // saves.
        EXPECT_FALSE(run.SavePlayer());  // the periodic save trying again
        ASSERT_EQ(logLines.size(), 1u) << c.says;
        EXPECT_EQ(logLines[0].rfind(c.says, 0), 0u) << logLines[0];
        // Both sides are booleans: "will retry" must be there in the Busy row and absent in the
        // other two.
        EXPECT_EQ(logLines[0].find("will retry") != std::string::npos, c.retries) << logLines[0];
        EXPECT_NE(logLines[0].find("cannot write"), std::string::npos) << logLines[0];
        local.failWrites = false;
        // Even after a failure reported as lasting, the next save is tried and lands. A failed
        // write does not shut saving off for the run, unlike a bad save that could not be copied
        // aside.
        EXPECT_TRUE(run.SavePlayer());
        EXPECT_TRUE(local.HasKey("_playerSave"));
    }
}

TEST_F(PlayerStorageTest, ANewGameSetsBothGenerationsAsideSoTheNextStartIsNew) {
    store.values["_playerSave"] = CompactFixture("camp_in_progress.json");
    store.values["_playerSave.previous"] = CompactFixture("new_player.json");
    // NewGame works on the store itself, before any player is loaded. It has to move both
    // generations: if the previous one stayed under its key, LoadPlayer would fall back to it and
    // bring the old camp back.
    const SaveToolResult result = NewGame(store, kPlayerSaveKey, now);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(store.values.at("_playerSave.newgame.2024-03-01T08:00:00Z"), CompactFixture("camp_in_progress.json"));
    EXPECT_EQ(store.values.at("_playerSave.previous.newgame.2024-03-01T08:00:00Z"), CompactFixture("new_player.json"));
    EXPECT_NE(result.message.find("_playerSave.previous.newgame.2024-03-01T08:00:00Z"), std::string::npos) << result.message;
    storage.LoadPlayer();
    EXPECT_EQ(storage.ConcretePlayer().WorldEtap(), 1);
    EXPECT_EQ(logLines, (std::vector<std::string>{"[save] no saved player yet; a new player starts"}));
}

TEST_F(PlayerStorageTest, ASaveWhoseCountsDisagreeIsRepairedLoggedAndKeptAsItWas) {
    // Builders still holding work of the finished task, and wood reserved that nobody brings:
    // the camp would stand still for good.
    nlohmann::ordered_json save = nlohmann::ordered_json::parse(CompactFixture("camp_in_progress.json"));
    save["<Injureds>k__BackingField"][0]["<GetInjuredState>k__BackingField"] = 5;  // waiting at a site
    save["<Injureds>k__BackingField"][0]["<InjuredTask>k__BackingField"]["<GetTaskTarget>k__BackingField"] = 3;
    const std::string text = save.dump();
    store.values["_playerSave"] = text;
    storage.LoadPlayer();

    const GameTask& task = *storage.ConcretePlayer().CurrentTask();
    EXPECT_EQ(task.ReservedResources()[0].ResourceCount(), 0);
    EXPECT_EQ(task.BusySurvivors(), 0);
    EXPECT_EQ(storage.ConcretePlayer().Injureds()[0]->InjuredTask()->GetTaskStatus(), TaskStatus::None);
    // The copy holds the text from before the repairs, so what the counts looked like can still be
    // studied.
    EXPECT_EQ(store.values.at("_playerSave.repaired.2024-03-01T08:00:00Z"), text);
    // Three repairs with a line each, then one line that gives their number and the key of the
    // copy, make four.
    ASSERT_EQ(logLines.size(), 4u) << ::testing::PrintToString(logLines);
    EXPECT_NE(logLines[0].find("[save] warning: repaired the saved player: <Injureds>k__BackingField[0]"), std::string::npos);
    EXPECT_NE(logLines[3].find("3 repairs to the saved player; kept the text as it was under "
                               "\"_playerSave.repaired.2024-03-01T08:00:00Z\""),
              std::string::npos)
        << logLines[3];
    // The repaired camp is what the next save writes, and it reads back with nothing to repair.
    storage.ConcretePlayer().SetIsSoundOn(false);
    ASSERT_TRUE(storage.SavePlayer());
    PlayerReadResult again = ReadPlayerSave(store.values.at("_playerSave"));
    ASSERT_TRUE(again);
    // The repair list from reading is handed on to the count check and must still be empty after
    // it, so neither step found anything to mend.
    RepairCampCounts(*again.player, 5, again.repairs);
    EXPECT_TRUE(again.repairs.empty()) << ::testing::PrintToString(again.repairs);
}

// Uses a real database file, as the fake cannot show how long a save waits. The directory is
// declared before the store, so the connection closes before the directory object goes away.
TEST_F(PlayerStorageTest, ALockedDatabaseIsNotSavedNowAndTheNextSaveWrites) {
    hl::testing::TempDirectory directory;
    const std::filesystem::path database = directory / "hearthline.db";
    hl::SqliteStore sqlite(database);
    PlayerStorage run;
    run.SetStore(&sqlite);
    run.LoadPlayer();
    ASSERT_TRUE(run.SavePlayer());
    // Without a change the next save would have nothing to write and return true without meeting
    // the lock.
    run.ConcretePlayer().SetIsMusicOn(false);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // An exclusive transaction on a second connection takes the write lock and holds it until the
    // COMMIT below, so the save in between cannot write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    logLines.clear();
    // The steady clock is used because a change of the system time cannot distort the measured
    // wait.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(run.SavePlayer());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "a save must not wait on a lock";
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].rfind("[save] error: not saved now: the database is locked", 0), 0u) << logLines[0];
    EXPECT_NE(logLines[0].find("will retry"), std::string::npos) << logLines[0];

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(run.SavePlayer());
    EXPECT_EQ(sqlite.GetString("_playerSave"), WritePlayerSave(run.ConcretePlayer()));
}

// LoadPlayer is left out on purpose: until it runs, the storage holds only a placeholder player,
// and SavePlayer must refuse to write it.
TEST_F(PlayerStorageTest, ThePlaceholderIsNeverSavedOverARealSave) {
    store.values["_playerSave"] = CompactFixture("camp_in_progress.json");
    EXPECT_FALSE(storage.SavePlayer());
    EXPECT_EQ(store.values.at("_playerSave"), CompactFixture("camp_in_progress.json"));
}

TEST_F(PlayerStorageTest, RateUsIsOfferedAgainOnceTheDelayHasPassed) {
    storage.LoadPlayer();
    Player& p = storage.ConcretePlayer();
    EXPECT_TRUE(storage.PlayerCanRate());  // never asked
    // 259200 seconds are three days. After 259199 seconds the answer is still no, and at exactly
    // 259200 it turns to yes, so the limit itself counts as passed.
    const auto delta = std::chrono::seconds(259200);
    p.SetDateLastRateTry(JsonDateTime(now - delta + std::chrono::seconds(1)));
    EXPECT_FALSE(storage.PlayerCanRate());
    p.SetDateLastRateTry(JsonDateTime(now - delta));
    EXPECT_TRUE(storage.PlayerCanRate());
    // Having rated outweighs the delay: the date is still old enough here, yet the offer is gone.
    p.SetIsRateUs(true);
    EXPECT_FALSE(storage.PlayerCanRate());
}

TEST_F(PlayerStorageTest, RateUsAnswersAreRecordedAndReportedWithTheirReason) {
    storage.LoadPlayer();
    storage.TryRateUS(RateUsResult::NoRate);
    EXPECT_FALSE(storage.ConcretePlayer().IsRateUs());
    EXPECT_EQ(storage.ConcretePlayer().DateLastRateTry(), JsonDateTime(now));
    // One hour is far less than the delay, so this also shows that TryRateUS records an answer
    // without checking PlayerCanRate; the caller has to ask first.
    now += std::chrono::hours(1);
    storage.TryRateUS(RateUsResult::Rate);
    EXPECT_TRUE(storage.ConcretePlayer().IsRateUs());
    ASSERT_EQ(analytics.events.size(), 2u);
    // The reason depends on whether there was an earlier try: the first answer is reported as
    // "new_player", the second as "after_pause_retry".
    EXPECT_EQ(analytics.events[0].second, (hl::AnalyticsParams{{"show_reason", "new_player"}, {"rate_result", "1"}}));
    EXPECT_EQ(analytics.events[1].second, (hl::AnalyticsParams{{"show_reason", "after_pause_retry"}, {"rate_result", "5"}}));
}

// File times count steps of 100 nanoseconds from the start of 1601. The moment below is 1709280000
// seconds after the Unix epoch, so its value is kUnixEpoch plus 17092800000000000, which gives
// 133537536000000000.
TEST(JsonDateTime, FileTimesConvertBothWays) {
    using namespace std::chrono;
    EXPECT_EQ(JsonDateTime(system_clock::time_point{}).value, JsonDateTime::kUnixEpoch);
    const auto moment = sys_days{year{2024} / 3 / 1} + hours(8);
    EXPECT_EQ(JsonDateTime(moment).value, 133537536000000000);
    EXPECT_EQ(JsonDateTime(133537536000000000).ToDateTime(), moment);
    EXPECT_EQ(FormatUtc(moment), "2024-03-01T08:00:00Z");
}

}  // namespace
}  // namespace hl::game
