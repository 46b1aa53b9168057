// The save text goes straight between the fields and the characters. These tests hold the
// writer to the characters a JSON tree's dump gives (the form every earlier save has), and the
// one-pass reader to the answers of the checking reader, which names the places of repairs.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/player/SaveCheckingReader.h"
#include "game/player/SaveFieldAccess.h"
#include "game/player/SaveFormat.h"
#include "game/player/SaveTextReader.h"
#include "tests/game/player/DomSaveWriter.h"
#include "tests/game/player/SaveFixtures.h"

namespace hl::game {
namespace {

using testing::CompactFixture;
using testing::DomSaveWriter;
using testing::ReadFixture;
using Json = nlohmann::ordered_json;

// Goes through the checking reader, so the writer test does not depend on the one-pass reader. A
// refused text fails the test but still gives a default Player, so callers may dereference the
// result.
std::unique_ptr<Player> Read(const std::string& text) {
    PlayerReadResult read = ReadPlayerSaveChecked(text);
    EXPECT_TRUE(read) << read.error;
    return read ? std::move(read.player) : std::make_unique<Player>();
}

// The end of an autoplayed game with its survivors copied round to `count`, each moved a little.
std::string CampWithSurvivors(std::size_t count) {
    Json camp = Json::parse(ReadFixture("end_of_game.json"));
    Json& survivors = camp["<Injureds>k__BackingField"];
    // survivors refers into camp, so the originals are copied before the array is emptied. There
    // must be at least one, or the remainder below would divide by zero.
    const Json models = survivors;
    survivors = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        Json one = models[i % models.size()];
        one["<InjuredPosition>k__BackingField"]["x"] = -40.0 + 0.173 * static_cast<double>(i);
        // The factor scatters the values over 0 to 999: i = 1 gives 919, i = 2 gives 838. It
        // shares no divisor with 1000, so the first thousand survivors all differ.
        one["<FrozenPoint>k__BackingField"] = static_cast<int>(i * 7919 % 1000);
        survivors.push_back(std::move(one));
    }
    return camp.dump();
}

// A camp holding the extremes a record can hold, in range or not: the writer writes whatever the
// fields hold.
std::unique_ptr<Player> OddPlayer() {
    auto player = Read(CompactFixture("camp_in_progress.json"));
    // The values differ in how they print: 1e-45f rounds to the smallest subnormal, -0.0f has a
    // sign to keep, 16777216 is 2^24, above which a float cannot hold each integer, and sizes near
    // 1e-4 and 1e15 lie where a JSON dump moves between plain digits and an exponent.
    const float floats[] = {1e-45f, -0.0f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(), 1e20f, 1e-7f, 123456.79f, 16777216.0f, 0.1f,
                            1.0f / 3.0f, 1e15f, 1e16f, 1e-4f, 1e-5f, std::nanf(""), -std::numeric_limits<float>::infinity()};
    hl::Random random(7);
    for (std::size_t i = 0; i + 2 < std::size(floats); i += 3) {
        player->AddInjured(INT_MAX, i % 2 == 0, random);
        // back() is taken to be the survivor just added, which holds as long as AddInjured
        // appends.
        player->Injureds().back()->SavePosition({floats[i], floats[i + 1], floats[i + 2]});
    }
    SavedField<int>(*player->Injureds()[0], "FrozenPoint") = INT_MIN;
    SavedField<int>(*player->CurrentTask(), "RestConstructionPoint") = -1;
    SavedField<int>(*player->PlayerWarehouses()[0], "AllCells") = INT_MAX;
    // This is the upper end of a signed 64-bit date; the lower end is covered by late in the test
    // below.
    player->SetDateLastRateTry(JsonDateTime(std::numeric_limits<std::int64_t>::max()));
    return player;
}

// Both writers get the same object and must agree in each character, so a change of member order,
// number form or spacing in one of them fails. A change made to both alike would pass that
// comparison, and is caught by the last check, against the stored fixture.
TEST(SaveText, TheWriterGivesTheCharactersOfTheTreeDumpForRealAndOddRecords) {
    hl::Random random(1);
    Player fresh;
    fresh.AddUpgradeTechnology(TechnologyType::Hearth, false);
    fresh.AddInjured(0, true, random);  // a fresh camp, as the game starts it
    Player late;
    late.SetDateLastRateTry(JsonDateTime(std::numeric_limits<std::int64_t>::min()));

    // The last check picks end_of_game.json by its index, records[2], so a record put in before it
    // would break that comparison.
    const std::unique_ptr<Player> records[] = {
        Read(CompactFixture("new_player.json")),
        Read(CompactFixture("camp_in_progress.json")),
        Read(ReadFixture("end_of_game.json")),
        Read(CampWithSurvivors(500)),
        OddPlayer(),
    };
    EXPECT_EQ(WritePlayerSave(fresh), DomSaveWriter::Write(fresh));
    EXPECT_EQ(WritePlayerSave(late), DomSaveWriter::Write(late));
    for (const auto& record : records) EXPECT_EQ(WritePlayerSave(*record), DomSaveWriter::Write(*record));
    // What the game wrote at the end of an autoplayed run is what it writes now.
    EXPECT_EQ(WritePlayerSave(*records[2]), ReadFixture("end_of_game.json"));
}

// Both readers, asked about one text, give the same answer: refused with the same reason, or the
// same player with the same repairs.
void ExpectSameAnswer(const std::string& text, const std::string& what) {
    PlayerReadResult quick = ReadPlayerSave(text);
    PlayerReadResult checked = ReadPlayerSaveChecked(text);
    // In this void helper a failed ASSERT returns only from the helper, so the caller's loop goes
    // on to the next text.
    ASSERT_EQ(static_cast<bool>(quick), static_cast<bool>(checked)) << what << "\n"
                                                                    << quick.error << checked.error;
    EXPECT_EQ(quick.error, checked.error) << what;
    EXPECT_EQ(quick.repairs, checked.repairs) << what;
    EXPECT_EQ(quick.missing, checked.missing) << what;
    if (quick && checked) {
        // Comparing the written text covers whatever the writer puts out and tells -0.0 from 0.0,
        // which float equality would call the same.
        EXPECT_EQ(WritePlayerSave(*quick.player), WritePlayerSave(*checked.player)) << what;
    }
}

// The first survivor's position in end_of_game.json.
constexpr const char* kFirstPosition = R"({"x":8.52079,"y":0.00010000169,"z":-10.0})";

// Only the first match is changed, and a number at the end of from also matches as a prefix of a
// longer one, so the fixture has to hold exactly that value.
std::string EndOfGameWith(const std::string& from, const std::string& to) {
    std::string text = ReadFixture("end_of_game.json");
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(SaveText, TheOnePassReaderTakesWhatNeedsNoRepairAndReadsItAsTheCheckingReaderDoes) {
    Json reversed = Json::object();
    Json game = Json::parse(ReadFixture("end_of_game.json"));
    // Only the top-level members are turned round; the records inside keep their order. This needs
    // the ordered Json, since nlohmann's default object would sort the keys again.
    for (auto it = game.rbegin(); it != game.rend(); ++it) reversed[it.key()] = it.value();
    std::string spaced = ReadFixture("end_of_game.json");
    // Walking from the end keeps the positions still to be visited in place while characters are
    // inserted behind them. Testing at-- > 0 lets the unsigned index visit 0 and then end.
    for (std::size_t at = spaced.size(); at-- > 0;)
        if (spaced[at] == ',' || spaced[at] == ':') spaced.insert(at + 1, at % 3 == 0 ? "\r\n\t" : " ");

    // These texts go right up to what needs no repair: 3.4028235e38 still rounds to the greatest
    // float, and a WorldEtap of 10000 is accepted. The list further down steps over such edges,
    // with 3.5e38 and a FrozenPoint of 1000000001.
    const std::pair<const char*, std::string> plain[] = {
        {"the game's own text", ReadFixture("end_of_game.json")},
        {"the fixture indented for people", ReadFixture("camp_in_progress.json")},
        {"500 survivors", CampWithSurvivors(500)},
        {"members in another order", reversed.dump()},
        {"white space of every kind", " \n" + spaced + "\t\r\n"},
        {"an integer position, and -0 as an integer", EndOfGameWith(kFirstPosition, R"({"z":3,"y":1,"x":-0})")},
        {"a negative zero", EndOfGameWith(kFirstPosition, R"({"x":1,"y":-0.0,"z":2})")},
        {"exponents and a float's edge", EndOfGameWith(kFirstPosition, R"({"x":1E2,"y":3.4028235e38,"z":-2.5e-3})")},
        {"the counts at their limits", EndOfGameWith("\"<WorldEtap>k__BackingField\":5", "\"<WorldEtap>k__BackingField\":10000")},
        {"a construction left at -1", EndOfGameWith("\"<RestConstructionPoint>k__BackingField\":0", "\"<RestConstructionPoint>k__BackingField\":-1")},
    };
    for (const auto& [what, text] : plain) {
        // ExpectSameAnswer sees only that the answers agree, so it is this check that fails if
        // ReadPlainPlayerSave starts turning down one of these texts.
        EXPECT_NE(ReadPlainPlayerSave(text), nullptr) << what;
        ExpectSameAnswer(text, what);
    }

    // Everything the checking reader must look at, and its neighbours that read plainly.
    const std::pair<const char*, std::string> checked[] = {
        {"nothing at all in the object", "{}"},
        {"a survivor of no members", R"({"<Injureds>k__BackingField":[{},{}]})"},
        {"a position without an axis", EndOfGameWith(kFirstPosition, R"({"x":1,"z":2})")},
        {"a renamed member", EndOfGameWith("<PlayerTechnologies>", "<playerTechnologies>")},
        {"an unknown member holding other scripts", R"({"note":"caf\u00e9 ☃ \ud83d\ude00 ü","<WorldEtap>k__BackingField":2})"},
        {"an unknown member holding bad UTF-8", "{\"note\":\"\xff\xfe\",\"<WorldEtap>k__BackingField\":2}"},
        {"a member named twice", R"({"<WorldEtap>k__BackingField":2,"<WorldEtap>k__BackingField":3})"},
        {"a record member named twice", R"({"<Injureds>k__BackingField":[{"<InjuredTask>k__BackingField":{"<NeedResources>k__BackingField":{"<ResourceType>k__BackingField":2},"<NeedResources>k__BackingField":{"<ResourceCount>k__BackingField":4}}}]})"},
        {"an axis named twice", R"({"<Injureds>k__BackingField":[{"<InjuredPosition>k__BackingField":{"x":1,"x":2}}]})"},
        {"an escaped key", R"({"\u003cWorldEtap>k__BackingField":4})"},
        {"a byte-order mark", "\xEF\xBB\xBF{\"<WorldEtap>k__BackingField\":4}"},
        {"a stage of 0", R"({"<WorldEtap>k__BackingField":0})"},
        {"a count beyond the limit", EndOfGameWith("\"<FrozenPoint>k__BackingField\":31", "\"<FrozenPoint>k__BackingField\":1000000001")},
        {"a date below zero", R"({"<DateLastRateTry>k__BackingField":{"value":-1}})"},
        {"a date beyond 64 bits", R"({"<DateLastRateTry>k__BackingField":{"value":9223372036854775808}})"},
        {"an integer beyond 64 bits", R"({"<WorldEtap>k__BackingField":-9223372036854775809})"},
        {"a fraction for an integer", R"({"<WorldEtap>k__BackingField":2.0})"},
        {"an exponent for an integer", R"({"<WorldEtap>k__BackingField":2e0})"},
        {"a string for an integer", R"({"<WorldEtap>k__BackingField":"2"})"},
        {"true for an integer", R"({"<WorldEtap>k__BackingField":true})"},
        {"an enumeration beyond its list", R"({"<PlayerTechnologies>k__BackingField":[{"<TechnologyType>k__BackingField":19}]})"},
        {"1 for a flag", R"({"<IsMusicOn>k__BackingField":1})"},
        {"null for a record", R"({"<CurrentTask>k__BackingField":null})"},
        {"a float beyond a float", R"({"<Injureds>k__BackingField":[{"<InjuredPosition>k__BackingField":{"x":3.5e38}}]})"},
        {"a float below the smallest", R"({"<Injureds>k__BackingField":[{"<InjuredPosition>k__BackingField":{"x":1e-400}}]})"},
        {"an integer position beyond 64 bits", R"({"<Injureds>k__BackingField":[{"<InjuredPosition>k__BackingField":{"x":-99999999999999999999}}]})"},
        {"a number beyond a double", R"({"<Injureds>k__BackingField":[{"<InjuredPosition>k__BackingField":{"x":1e400}}]})"},
        {"a vector with a fourth axis", R"({"<Injureds>k__BackingField":[{"<InjuredPosition>k__BackingField":{"w":1}}]})"},
        {"counts that disagree", EndOfGameWith("\"<BusySurvivors>k__BackingField\":3", "\"<BusySurvivors>k__BackingField\":2")},
        {"leading zeros", R"({"<WorldEtap>k__BackingField":02})"},
        {"a bare minus", R"({"<WorldEtap>k__BackingField":-})"},
        {"a point without digits", R"({"<Injureds>k__BackingField":[{"<InjuredPosition>k__BackingField":{"x":1.}}]})"},
        {"a trailing comma", R"({"<WorldEtap>k__BackingField":2,})"},
        {"text after the object", R"({"<WorldEtap>k__BackingField":2} {})"},
        {"an unclosed object", R"({"<WorldEtap>k__BackingField":2)"},
        {"a top that is not an object", "[]"},
        {"nothing", ""},
        {"a control character in a key", "{\"<World\x01\":2}"},
    };
    // Only agreement is asked for here; whether a text is refused or repaired is not fixed by the
    // test. Several numbers sit just past an edge: 9223372036854775808 is 2^63, one more than a
    // signed 64-bit integer holds, -9223372036854775809 is one below the smallest, 1e400 is too
    // large for a double and 1e-400 too small to be anything but zero.
    for (const auto& [what, text] : checked) ExpectSameAnswer(text, what);
}

TEST(SaveText, CutsAndChangedBytesOfARealSaveGetTheSameAnswerFromBothReaders) {
    // The fuzz target tries any text; this is the quick sweep every build runs.
    const std::string text = CompactFixture("new_player.json");
    // Length 0 gives the empty text, and the whole text is left out because length stays below
    // size().
    for (std::size_t length = 0; length < text.size(); length += 5)
        ExpectSameAnswer(text.substr(0, length), "cut to " + std::to_string(length) + " bytes");
    // Each of these has a role in JSON: they can stretch or break a number, open or close a
    // string, end an object early, or start an escape.
    const char replacements[] = {'0', '-', '.', 'e', '"', '}', ',', '\\'};
    for (std::size_t at = 0; at < text.size(); at += 11)
        for (char c : replacements) {
            // A fresh copy for each replacement keeps the difference from the real save to one
            // byte. Where the byte already has that value, the save is simply read unchanged.
            std::string changed = text;
            changed[at] = c;
            ExpectSameAnswer(changed, "byte " + std::to_string(at) + " made '" + std::string(1, c) + "'");
        }
}

}  // namespace
}  // namespace hl::game
