/*
 * Exercises exporting a stored player save to a file, importing a text as the save, and setting a
 * save aside for a new game. Most cases seed the fake store's values directly, call one operation,
 * then check both the returned result and the keys left behind. A refusal must arrive as a result
 * with ok false and a telling message, with the stored save still as it was. The time is passed in
 * as a fixed instant, so the dated names of the copies can be written out as literals.
 */
#include "game/player/SaveTools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/player/PlayerStorage.h"
#include "game/player/PlayerWarehouse.h"
#include "game/player/SaveChecksum.h"
#include "game/player/SaveFormat.h"
#include "tests/engine/store/TempDirectory.h"
#include "tests/game/player/FakeKeyValueStore.h"
#include "tests/game/player/SaveFixtures.h"

namespace hl::game {
namespace {

using testing::CompactFixture;
using testing::FakeKeyValueStore;

// A file time counts 100-nanosecond units from 1601, so this is 13353753600 seconds; less the
// 11644473600 seconds up to 1970, that is Unix time 1709280000. The dated keys expected below
// spell out this instant, so a change here needs those literals changed too.
const auto kSaveNow = JsonDateTime::FromFileTime(133537536000000000);  // 2024-03-01T08:00:00Z

// Nothing is created here. The same name gives the same path throughout one process, so a test can
// call this again to look for the file it named, but two tests must not share a name.
std::string TempPath(const char* name) {
    // The process id keeps two suites running at once (two checkouts, two build types) apart.
    return (std::filesystem::temp_directory_path() /
            (std::string("hearthline-") + name + "-" + std::to_string(::getpid())))
        .string();
}

// A file that cannot be opened reads as an empty string, not as an error, so callers compare with
// a text that is not empty.
std::string FileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(SaveTools, ExportWritesTheSavedTextAsStored) {
    FakeKeyValueStore store;
    store.values["_playerSave"] = CompactFixture("camp_in_progress.json");
    const std::string path = TempPath("export.json");
    SaveToolResult result = ExportSave(store, path);
    EXPECT_TRUE(result.ok) << result.message;
    // The export is compared with the stored string itself, so reformatting the JSON on the way
    // out would fail here.
    EXPECT_EQ(FileText(path), CompactFixture("camp_in_progress.json"));
    // The checks above are EXPECT, not ASSERT, so a failed one still reaches this removal.
    std::remove(path.c_str());
}

TEST(SaveTools, ExportFailsWithoutASaveOrAWritablePlace) {
    FakeKeyValueStore store;
    SaveToolResult none = ExportSave(store, TempPath("never.json"));
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.message.find("no saved player"), std::string::npos);
    // The missing save has to be noticed before the target is opened, or an empty file would be
    // left here.
    EXPECT_FALSE(std::filesystem::exists(TempPath("never.json")));

    // With a text stored, the export gets past the missing save and fails on the path, which the
    // message must name.
    store.values["_playerSave"] = "{}";
    const std::string bad = "/nonexistent-dir/save.json";
    SaveToolResult unwritable = ExportSave(store, bad);
    EXPECT_FALSE(unwritable.ok);
    EXPECT_NE(unwritable.message.find(bad), std::string::npos) << unwritable.message;
}

TEST(SaveTools, ExportRefusesWhatIsNotARegularFileAndWritesNothing) {
    FakeKeyValueStore store;
    store.values["_playerSave"] = CompactFixture("camp_in_progress.json");
    hl::testing::TempDirectory dir;
    const std::string kept = (dir / "backup.json").string();
    const std::string link = (dir / "link.json").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // export runs.
    std::ofstream(kept) << "an older backup";
    std::filesystem::create_symlink(kept, link);

    // The link leads to a regular file, so a check that follows links would let it through and
    // overwrite the backup. Writing to /dev/null would succeed and lose the text, so it must be
    // refused beforehand.
    for (const std::string& target : {link, std::string("/dev/null")}) {
        SaveToolResult result = ExportSave(store, target);
        EXPECT_FALSE(result.ok) << target;
        EXPECT_NE(result.message.find(target), std::string::npos) << result.message;
        EXPECT_NE(result.message.find("not a regular file; nothing was written"), std::string::npos)
            << result.message;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(FileText(kept), "an older backup");
    // The two entries are backup.json and link.json; a temporary file left by a refused export
    // would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(SaveTools, ImportRefusesATextThatDoesNotReadAndKeepsTheCurrentSave) {
    // One text is no JSON at all, one is cut off after a key, and one is valid JSON whose top
    // level is an array instead of an object.
    const std::string bad[] = {"not json", "{\"<WorldEtap>k__BackingField\":", "[]"};
    for (const std::string& text : bad) {
        FakeKeyValueStore store;
        store.values["_playerSave"] = CompactFixture("new_player.json");
        SaveToolResult result = ImportSave(store, text, kPlayerSaveKey, kSaveNow);
        EXPECT_FALSE(result.ok) << text;
        EXPECT_NE(result.message.find("nothing was changed"), std::string::npos) << result.message;
        // Still one key: no dated copy, previous generation or checksum may be written before the
        // text has been accepted.
        EXPECT_EQ(store.values.size(), 1u) << text;
        EXPECT_EQ(store.values.at("_playerSave"), CompactFixture("new_player.json"));
    }
}

TEST(SaveTools, ImportRefusesATextThatLacksAMemberAndNamesTheFirst) {
    // Values can be repaired; a member that is not there would start a camp that never moves.
    std::string withoutTechnologies = CompactFixture("camp_in_progress.json");
    // The ordered variant keeps members in the order they were read, so the dumped text differs
    // from the fixture by the erased member alone.
    nlohmann::ordered_json edited = nlohmann::ordered_json::parse(withoutTechnologies);
    edited.erase("<PlayerTechnologies>k__BackingField");
    nlohmann::ordered_json noAxis = nlohmann::ordered_json::parse(withoutTechnologies);
    // Drops one coordinate deep inside an array element, so the message has to give the whole
    // path, index included.
    noAxis["<Injureds>k__BackingField"][0]["<InjuredPosition>k__BackingField"].erase("y");
    // The empty object lacks 13 members: the message names the first and counts the other 12. The
    // other two texts lack one each, so the path stands alone.
    const std::pair<std::string, std::string> cases[] = {
        {"{}", "<WorldEtap>k__BackingField (and 12 more members)"},
        {edited.dump(), "<PlayerTechnologies>k__BackingField"},
        {noAxis.dump(), "<Injureds>k__BackingField[0].<InjuredPosition>k__BackingField.y"},
    };
    for (const auto& [text, first] : cases) {
        FakeKeyValueStore store;
        store.values["_playerSave"] = CompactFixture("new_player.json");
        SaveToolResult result = ImportSave(store, text, kPlayerSaveKey, kSaveNow);
        EXPECT_FALSE(result.ok) << first;
        EXPECT_NE(result.message.find("nothing was changed: it lacks " + first), std::string::npos) << result.message;
        EXPECT_EQ(store.values.size(), 1u) << first;
    }
}

TEST(SaveTools, ImportStoresTheGamesOwnFormAndKeepsTheReplacedSave) {
    FakeKeyValueStore store;
    store.values["_playerSave"] = CompactFixture("new_player.json");
    // The text goes in as ReadFixture gives it and is expected back in CompactFixture's form,
    // because an import writes the player it has read and does not copy the given text.
    SaveToolResult result = ImportSave(store, testing::ReadFixture("camp_in_progress.json"), kPlayerSaveKey, kSaveNow);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(store.values.at("_playerSave"), CompactFixture("camp_in_progress.json"));
    EXPECT_EQ(store.values.at("_playerSave.replaced.2024-03-01T08:00:00Z"), CompactFixture("new_player.json"));
    EXPECT_NE(result.message.find("_playerSave.replaced.2024-03-01T08:00:00Z"), std::string::npos);
    // The camp it replaced is the save the game falls back to, and both check.
    EXPECT_EQ(store.values.at("_playerSave.previous"), CompactFixture("new_player.json"));
    // Each checksum belongs to the text stored beside it, so this one is taken over the compact
    // form and not over the text handed in.
    EXPECT_EQ(store.values.at("_playerSave.checksum"), SaveChecksum(CompactFixture("camp_in_progress.json")));
    EXPECT_EQ(store.values.at("_playerSave.previous.checksum"), SaveChecksum(CompactFixture("new_player.json")));
}

TEST(SaveTools, ImportRepairsWhatThePlayerWouldOtherwiseLoseAndSaysSo) {
    // An edited camp: a warehouse stocked beyond its capacity and a stage beyond the last. A few
    // minutes of play used to turn such an import into a save the game refused at the next start.
    nlohmann::ordered_json edited = nlohmann::ordered_json::parse(CompactFixture("camp_in_progress.json"));
    // Above the upper bound of 10000, so the import should bring it down to that bound and still
    // succeed.
    edited["<WorldEtap>k__BackingField"] = 20000;
    edited["<PlayerWarehouses>k__BackingField"][0]["<ResourceCells>k__BackingField"] = 1'000'000'000;
    FakeKeyValueStore store;
    SaveToolResult result = ImportSave(store, edited.dump(), kPlayerSaveKey, kSaveNow);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_NE(result.message.find("repaired <WorldEtap>k__BackingField: 20000 is outside 1 to 10000"), std::string::npos)
        << result.message;
    EXPECT_NE(result.message.find("repaired <PlayerWarehouses>k__BackingField[0].<ResourceCells>k__BackingField"),
              std::string::npos)
        << result.message;
    // Reading the stored text back with no repairs reported shows that the corrected values were
    // written, not just mentioned in the message.
    PlayerReadResult stored = ReadPlayerSave(store.values.at("_playerSave"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored.repairs.empty()) << ::testing::PrintToString(stored.repairs);
    EXPECT_EQ(stored.player->WorldEtap(), 10000);
    // The billion put in above has come down to 10, while the import as a whole was still
    // accepted.
    EXPECT_EQ(stored.player->PlayerWarehouses()[0]->ResourceCells(), 10);
}

TEST(SaveTools, NewGameSetsTheSaveAsideSoTheNextStartIsNew) {
    FakeKeyValueStore store;
    store.values["_playerSave"] = CompactFixture("camp_in_progress.json");
    store.values["_playerSave.checksum"] = SaveChecksum(CompactFixture("camp_in_progress.json"));
    // The generation ten minutes back would otherwise bring the old camp back at the next start.
    store.values["_playerSave.older"] = CompactFixture("camp_in_progress.json");
    SaveToolResult result = NewGame(store, kPlayerSaveKey, kSaveNow);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(store.HasKey("_playerSave"));
    EXPECT_FALSE(store.HasKey("_playerSave.older"));
    // The checksum goes as well; left behind, it would describe a save that is no longer under its
    // key.
    EXPECT_FALSE(store.HasKey("_playerSave.checksum"));
    EXPECT_EQ(store.values.at("_playerSave.newgame.2024-03-01T08:00:00Z"), CompactFixture("camp_in_progress.json"));
    EXPECT_EQ(store.values.at("_playerSave.older.newgame.2024-03-01T08:00:00Z"), CompactFixture("camp_in_progress.json"));

    // Loads from the same store to show that neither dated copy is taken for a save: stage 1 with
    // one injured is a new camp. Being declared after the store, this object is destroyed before
    // the store it points to.
    PlayerStorage storage;
    storage.SetStore(&store);
    storage.LoadPlayer();
    EXPECT_EQ(storage.ConcretePlayer().WorldEtap(), 1);
    EXPECT_EQ(storage.ConcretePlayer().Injureds().size(), 1u);

    EXPECT_TRUE(NewGame(store, kPlayerSaveKey, kSaveNow).ok);  // nothing to set aside is fine
}

TEST(SaveTools, NewGamesKeepTheCopiesOfTheLastFewOnly) {
    FakeKeyValueStore store;
    const std::string camp = CompactFixture("camp_in_progress.json");
    // NewGame takes both keys away, so each round puts them back. The six rounds date their copies
    // 2024-03-02 to 2024-03-07.
    for (int day = 1; day <= 6; ++day) {
        store.values["_playerSave"] = camp;
        store.values["_playerSave.previous"] = camp;
        const auto when = kSaveNow + std::chrono::hours(24 * day);
        SaveToolResult result = NewGame(store, kPlayerSaveKey, when);
        ASSERT_TRUE(result.ok) << result.message;
    }
    // The limit holds for each source key separately, and neither prefix matches the other's
    // copies.
    EXPECT_EQ(store.KeysStartingWith("_playerSave.newgame.").size(), kKeptNewGameCopies);
    EXPECT_EQ(store.KeysStartingWith("_playerSave.previous.newgame.").size(), kKeptNewGameCopies);
    // The newest are the ones kept.
    EXPECT_TRUE(store.HasKey("_playerSave.newgame.2024-03-07T08:00:00Z"));
    // The second oldest of the six. It is gone as long as the limit is 4 or less, so raising the
    // limit to 5 means changing this date.
    EXPECT_FALSE(store.HasKey("_playerSave.newgame.2024-03-03T08:00:00Z"));
}

TEST(SaveTools, AFailingStoreIsReportedNotThrown) {
    FakeKeyValueStore store;
    store.values["_playerSave"] = CompactFixture("new_player.json");
    // An exception escaping either call below would fail the test, so both have to turn the
    // store's failure into a result.
    store.failWrites = true;
    EXPECT_FALSE(NewGame(store, kPlayerSaveKey, kSaveNow).ok);
    EXPECT_FALSE(ImportSave(store, CompactFixture("camp_in_progress.json"), kPlayerSaveKey, kSaveNow).ok);
    // The save survives both attempts: it may not be removed or replaced when its copy could not
    // be written.
    EXPECT_EQ(store.values.at("_playerSave"), CompactFixture("new_player.json"));
}

}  // namespace
}  // namespace hl::game
