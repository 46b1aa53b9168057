// Which generation of the save a start loads when records are damaged, and how the generations
// move on as the camp is saved.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/audio/VibrationController.h"
#include "game/player/JsonDateTime.h"
#include "game/player/PlayerStorage.h"
#include "game/player/SaveChecksum.h"
#include "game/player/SaveFormat.h"
#include "tests/game/player/FakeKeyValueStore.h"
#include "tests/game/player/SaveFixtures.h"

namespace hl::game {
namespace {

using testing::CompactFixture;
using testing::FakeKeyValueStore;

// Only the first match is replaced. A missing from fails the test, but the text comes back
// unchanged and the caller goes on with an undamaged save.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The members are independent: {camp, {}} is a row without a checksum, {"", SaveChecksum(camp)} a
// checksum without its row, and a default Generation puts nothing in the store.
struct Generation {
    std::string text;                // empty: the key is absent
    std::optional<std::string> sum;  // the checksum row, when there is one
};

Generation Checked(const std::string& text) { return {text, SaveChecksum(text)}; }

class SaveGenerationsTest : public ::testing::Test {
protected:
    FakeKeyValueStore store;
    PlayerStorage storage;
    std::vector<std::string> logLines;
    hl::log::Sink previousSink;
    // Counted in 100 ns steps since 1601 this is 13353753600 s, or 2024-03-01T08:00:00Z. The keys
    // expected for kept damaged text end in that stamp, so the two must change together.
    std::chrono::system_clock::time_point now = JsonDateTime::FromFileTime(133537536000000000);

    void SetUp() override {
        storage.SetStore(&store);
        storage.SetUtcClock([this] { return now; });
        // The sink holds a pointer to this fixture, so TearDown must put the previous one back
        // before logLines is destroyed.
        previousSink = hl::log::SetSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        storage.SetStore(nullptr);
        hl::log::SetSink(previousSink);
        SoundManagerEvents::CanPlayMusic = SoundManagerEvents::CanPlaySounds = true;
        VibrationController::SetCanVibration(true);
    }
    void Put(const std::string& key, const Generation& g) {
        if (!g.text.empty()) store.values[key] = g.text;
        if (g.sum) store.values[key + ".checksum"] = *g.sum;
    }
};

TEST_F(SaveGenerationsTest, AStartLoadsTheNewestGenerationThatChecksAndSaysWhatItPassedOver) {
    const std::string camp = CompactFixture("camp_in_progress.json");
    const std::string fresh = CompactFixture("new_player.json");
    const std::string late = CompactFixture("end_of_game.json");
    // One flipped bit in a digit: still a camp that reads, only a different one.
    const std::string campFlipped = Replaced(camp, "\"<WorldEtap>k__BackingField\":2", "\"<WorldEtap>k__BackingField\":3");
    // One flipped bit in a key: the technologies would silently vanish.
    const std::string campRenamed = Replaced(camp, "<PlayerTechnologies>", "<playerTechnologies>");
    // Here the text stays good and only its checksum is wrong. A mismatch does not tell which of
    // the two was hit, so the case expects what a flipped value gets: fresh is loaded and camp is
    // kept aside.
    std::string flippedSum = SaveChecksum(camp);
    flippedSum.back() ^= 1;

    struct Case {
        const char* what;
        Generation newest, previous, older;
        std::string loads;      // the text of the player that should be loaded
        std::string told;       // a part of the line; empty: no line at all
        std::string keptUnder;  // where the passed-over newest text is kept; empty: nowhere
    };
    // The load expected is the first generation from the top that passes. With both newer ones
    // damaged, campFlipped and campRenamed each sit under the checksum of camp, neither matches,
    // and late is loaded from the older row. Without a checksum only the content can be judged,
    // and campRenamed is passed over for the member it lacks.
    const Case cases[] = {
        {"an earlier build's save, without checksums", {camp, {}}, {fresh, {}}, {}, camp, "", ""},
        {"a save that checks", Checked(camp), Checked(fresh), {}, camp, "", ""},
        {"a value flipped under its checksum", {campFlipped, SaveChecksum(camp)}, Checked(fresh), {}, fresh, "the saved player under \"_playerSave\" is damaged (its text does not match its checksum)", "_playerSave.damaged.2024-03-01T08:00:00Z"},
        {"a renamed member in a save of an earlier build", {campRenamed, {}}, {fresh, {}}, {}, fresh, "is damaged (it lacks <PlayerTechnologies>k__BackingField)", "_playerSave.damaged.2024-03-01T08:00:00Z"},
        {"the checksum itself flipped", {camp, flippedSum}, Checked(fresh), {}, fresh, "does not match its checksum); kept it under", "_playerSave.damaged.2024-03-01T08:00:00Z"},
        {"both newer generations damaged", {campFlipped, SaveChecksum(camp)}, {campRenamed, SaveChecksum(camp)}, Checked(late), late, "loaded the older save from \"_playerSave.older\"", "_playerSave.damaged.2024-03-01T08:00:00Z"},
        {"the newest row gone, its checksum left", {"", SaveChecksum(camp)}, Checked(fresh), {}, fresh, "is missing though its checksum is there; loaded the save before it", ""},
        {"a torn newest text", {camp.substr(0, 100), SaveChecksum(camp)}, Checked(fresh), {}, fresh, "cannot be read", "_playerSave.unreadable.2024-03-01T08:00:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.values.clear();
        logLines.clear();
        Put("_playerSave", c.newest);
        Put("_playerSave.previous", c.previous);
        Put("_playerSave.older", c.older);
        storage.SetStore(&store);
        storage.LoadPlayer();

        // The loaded player is compared by writing it out, which works only while each compact
        // fixture is character for character what WritePlayerSave gives.
        EXPECT_EQ(WritePlayerSave(storage.ConcretePlayer()), c.loads);
        if (c.told.empty()) {
            EXPECT_TRUE(logLines.empty()) << logLines.front();
        } else {
            ASSERT_EQ(logLines.size(), 1u);
            EXPECT_NE(logLines[0].find(c.told), std::string::npos) << logLines[0];
        }
        if (!c.keptUnder.empty()) {
            ASSERT_TRUE(store.HasKey(c.keptUnder)) << (logLines.empty() ? "" : logLines[0]);
            EXPECT_EQ(store.values.at(c.keptUnder), c.newest.text);
        }
        // The next save puts a camp that checks on top and keeps the one it loaded behind it.
        storage.ConcretePlayer().SetDateLastRateTry(JsonDateTime(std::int64_t{42}));
        ASSERT_TRUE(storage.SavePlayer());
        EXPECT_EQ(store.values.at("_playerSave.checksum"), SaveChecksum(store.values.at("_playerSave")));
        // The row behind the top must be the camp that was loaded, not the text that lay on top
        // before. With both newer generations damaged, late lands here and campRenamed is gone
        // from this row.
        EXPECT_EQ(store.values.at("_playerSave.previous"), c.loads);
        EXPECT_EQ(store.values.at("_playerSave.previous.checksum"), SaveChecksum(c.loads));
        if (!c.keptUnder.empty()) {
            EXPECT_EQ(store.values.at(c.keptUnder), c.newest.text);
        }
    }
}

TEST_F(SaveGenerationsTest, WhenNoGenerationChecksTheNewestThatReadsIsLoadedRatherThanANewPlayer) {
    const std::string campRenamed =
        Replaced(CompactFixture("camp_in_progress.json"), "<PlayerTechnologies>", "<playerTechnologies>");
    // No checksums are stored, so this text is judged by its members and fails for the renamed
    // one, while "nonsense" does not read at all. The two failures give the key endings checked
    // below, .damaged and .unreadable.
    store.values["_playerSave"] = campRenamed;
    store.values["_playerSave.previous"] = "nonsense";
    storage.LoadPlayer();

    // The expectation is what the reader makes of the text, since campRenamed holds a member under
    // a name the writer does not use.
    PlayerReadResult expected = ReadPlayerSave(campRenamed);
    ASSERT_TRUE(expected);
    EXPECT_EQ(WritePlayerSave(storage.ConcretePlayer()), WritePlayerSave(*expected.player));
    EXPECT_EQ(storage.ConcretePlayer().WorldEtap(), 2);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("no save checks, so loaded the damaged one from \"_playerSave\""), std::string::npos)
        << logLines[0];
    EXPECT_EQ(store.values.at("_playerSave.damaged.2024-03-01T08:00:00Z"), campRenamed);
    EXPECT_EQ(store.values.at("_playerSave.previous.unreadable.2024-03-01T08:00:00Z"), "nonsense");
}

TEST_F(SaveGenerationsTest, TheOlderGenerationStaysTenToTwentyMinutesOfPlayBehindTheNewest) {
    storage.LoadPlayer();
    std::map<std::string, double> savedAt;  // each text and the play time it was the camp
    double t = 0.0;
    bool sawOlder = false;
    // A hundred saves 30 s apart make 3000 s of play. The fixture's clock stands still meanwhile,
    // so the age of a generation can come only from CountPlayTime.
    for (std::int64_t tick = 1; tick <= 100; ++tick) {
        storage.CountPlayTime(30.0f);  // the periodic save's interval
        t += 30.0;
        // A new date at each tick makes each text unique, so savedAt can tell from the text alone
        // when it was saved.
        storage.ConcretePlayer().SetDateLastRateTry(JsonDateTime(tick));
        ASSERT_TRUE(storage.SavePlayer());
        savedAt[store.values.at("_playerSave")] = t;
        auto older = store.values.find("_playerSave.older");
        if (older == store.values.end()) {
            // The row may still be absent at the save at 630 s; at the next one, 660 s, its
            // absence fails.
            EXPECT_LT(t, 600.0 + 30.0 + 1.0) << "no older generation after " << t << " s of play";
            continue;
        }
        sawOlder = true;
        ASSERT_TRUE(savedAt.count(older->second)) << "the older generation is no save the camp made";
        const double behind = t - savedAt.at(older->second);
        EXPECT_GE(behind, 600.0) << "at " << t << " s";
        // The extra 30 s allows for one save interval, the step in which play time moves here. At
        // 3000 s the older text must therefore date from between 1770 s and 2400 s.
        EXPECT_LE(behind, 1200.0 + 30.0) << "at " << t << " s";
        EXPECT_EQ(store.values.at("_playerSave.older.checksum"), SaveChecksum(older->second));
    }
    EXPECT_TRUE(sawOlder);
}

}  // namespace
}  // namespace hl::game
