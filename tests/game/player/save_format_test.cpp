/*
 * Pins down the text form of a player save in both directions. Writing is compared with fixture
 * files, and reading is checked by writing the result again and comparing the texts. A text that
 * cannot be parsed, is too large or has no object at the top is refused with an error; a bad value
 * inside a readable text is repaired, reported with its place, and the rest is kept. Most damaged
 * saves are made by editing the camp fixture as JSON, while the hostile ones are built as raw
 * strings so that byte positions in the messages can be checked.
 */
#include "game/player/SaveFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/game/player/SaveFixtures.h"

namespace hl::game {
namespace {

using testing::CompactFixture;
using testing::ExpectSameSave;
using testing::MakeCampPlayer;
using Json = nlohmann::ordered_json;

// The smallest camp these tests use: Hearth at level 1 and one active survivor without a task. The
// fixed seed keeps the drawn look the same, which the comparison with the fixture text depends on.
std::unique_ptr<Player> MakeNewPlayer() {
    hl::Random random(1);
    auto player = std::make_unique<Player>();
    player->AddUpgradeTechnology(TechnologyType::Hearth, false);
    player->AddInjured(0, true, random);
    return player;
}

// --- the written form ---

TEST(SaveFormat, NewPlayerIsWrittenExactlyAsTheFixture) { ExpectSameSave(WritePlayerSave(*MakeNewPlayer()), "new_player.json"); }

TEST(SaveFormat, CampWithTaskWarehouseAndSurvivorsIsWrittenExactlyAsTheFixture) {
    ExpectSameSave(WritePlayerSave(*MakeCampPlayer()), "camp_in_progress.json");
}

TEST(SaveFormat, FloatsAreWrittenInTheirShortestFormAndReadBackBitForBit) {
    // The values sit where float conversion tends to slip: fractions with no exact binary form,
    // 2^24, where whole numbers stop being consecutive, the smallest subnormal, the largest float
    // and negative zero.
    const std::vector<float> values = {0.1f, -3.7f, 1.0f / 3.0f, 16777216.0f, 1e-45f, std::numeric_limits<float>::max(),
                                       -0.0f, 5e-8f, 123456.79f, 0.3f};
    for (float value : values) {
        Player player;
        hl::Random random(1);
        player.AddInjured(0, true, random);
        player.Injureds()[0]->SavePosition({value, 0.0f, 0.0f});
        std::string text = WritePlayerSave(player);
        PlayerReadResult read = ReadPlayerSave(text);
        ASSERT_TRUE(read) << read.error;
        float back = read.player->Injureds()[0]->InjuredPosition().x;
        // Compared as bits because -0.0f == 0.0f is true, so a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << value;
    }
    Player player;
    hl::Random random(1);
    player.AddInjured(0, true, random);
    player.Injureds()[0]->SavePosition({0.1f, -3.7f, 0.3f});
    // Widened to a double, 0.1f would print as 0.10000000149011612. The short form has to come
    // from the float itself.
    EXPECT_NE(WritePlayerSave(player).find(R"({"x":0.1,"y":-3.7,"z":0.3})"), std::string::npos);
}

TEST(SaveFormat, APositionThatIsNotANumberIsWrittenAsZeroNeverAsNull) {
    Player player;
    hl::Random random(1);
    player.AddInjured(0, true, random);
    // JSON has no spelling for NaN or infinity, and the JSON library writes them as null. The
    // writer has to replace them first; the finite z beside them keeps its 2.0.
    player.Injureds()[0]->SavePosition({std::nanf(""), std::numeric_limits<float>::infinity(), 2.0f});
    std::string text = WritePlayerSave(player);
    EXPECT_EQ(text.find("null"), std::string::npos);
    ASSERT_TRUE(ReadPlayerSave(text));
    EXPECT_NE(text.find(R"({"x":0.0,"y":0.0,"z":2.0})"), std::string::npos);
}

// --- reading ---

TEST(SaveFormat, SavingAndReadingBackKeepsEveryField) {
    auto camp = MakeCampPlayer();
    const std::string text = WritePlayerSave(*camp);
    PlayerReadResult read = ReadPlayerSave(text);
    ASSERT_TRUE(read) << read.error;
    // Every serialized field takes part in the text, so equal texts mean equal fields.
    EXPECT_EQ(WritePlayerSave(*read.player), text);

    const Player& p = *read.player;
    EXPECT_EQ(p.WorldEtap(), 2);
    EXPECT_EQ(p.DateLastRateTry().value, 133537536000000000);
    EXPECT_EQ(*p.CurrentTask(), *camp->CurrentTask());
    ASSERT_EQ(p.Injureds().size(), 2u);
    EXPECT_EQ(p.Injureds()[0]->InjuredPosition(), Vec3(1.5f, 0.1f, -3.7f));
    ASSERT_TRUE(p.Injureds()[0]->InjuredTask());
    EXPECT_EQ(*p.Injureds()[0]->InjuredTask(), *camp->Injureds()[0]->InjuredTask());
    EXPECT_EQ(p.PlayerWarehouses()[0]->FreeCells(), 6);
    EXPECT_EQ(p.PlayerWarehouses()[0]->ReservedResources(), 1);
}

// The compact form takes the fixture's layout out of the comparison, so what counts is the
// members, their order and the spelling of the values.
TEST(SaveFormat, TheFixturesReadBackToTheirOwnText) {
    for (const char* name : {"new_player.json", "camp_in_progress.json"}) {
        PlayerReadResult read = ReadPlayerSave(testing::ReadFixture(name));
        ASSERT_TRUE(read) << name << ": " << read.error;
        EXPECT_EQ(WritePlayerSave(*read.player), CompactFixture(name)) << name;
    }
}

TEST(SaveFormat, MissingMembersKeepTheNewRecordsValuesAtAnyDepth) {
    // The three members show three depths: a plain value at the top, a survivor with a single
    // member, and a date record that is present but empty. Music, sound and vibration must come
    // out on, so absent flags cannot simply be read as false.
    PlayerReadResult read = ReadPlayerSave(R"({"<WorldEtap>k__BackingField":3,
        "<Injureds>k__BackingField":[{"<FrozenPoint>k__BackingField":4}],
        "<DateLastRateTry>k__BackingField":{}})");
    ASSERT_TRUE(read) << read.error;
    const Player& p = *read.player;
    EXPECT_EQ(p.WorldEtap(), 3);
    EXPECT_TRUE(p.IsMusicOn());
    EXPECT_TRUE(p.IsSoundOn());
    EXPECT_TRUE(p.IsVibrationOn());
    EXPECT_FALSE(p.IsRateUs());
    EXPECT_EQ(p.CurrentTask()->GetTaskStatus(), TaskStatus::None);
    EXPECT_TRUE(p.PlayerTechnologies().empty());
    EXPECT_EQ(p.DateLastRateTry().value, 0);
    ASSERT_EQ(p.Injureds().size(), 1u);
    EXPECT_EQ(p.Injureds()[0]->FrozenPoint(), 4);
    EXPECT_EQ(p.Injureds()[0]->InjuredTask(), nullptr);  // not in the text, so not there
    EXPECT_FALSE(p.Injureds()[0]->IsActive());
}

// The additions sit in the top object, the task, a position and a warehouse. Writing gives the
// plain fixture again, so unknown members are dropped at the next save, not carried along.
TEST(SaveFormat, UnknownMembersAreIgnoredAtAnyDepth) {
    Json save = Json::parse(CompactFixture("camp_in_progress.json"));
    save["<SeasonPass>k__BackingField"] = {{"tier", 3}};
    save["<CurrentTask>k__BackingField"]["extra"] = "ignored";
    save["<Injureds>k__BackingField"][0]["<InjuredPosition>k__BackingField"]["w"] = 1;
    save["<PlayerWarehouses>k__BackingField"][0]["<Colour>k__BackingField"] = nullptr;
    PlayerReadResult read = ReadPlayerSave(save.dump());
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(WritePlayerSave(*read.player), CompactFixture("camp_in_progress.json"));
}

// Without a task in memory the writer still puts out a task record, and the reader builds one from
// it. After loading, a null check alone therefore does not tell whether a survivor has work; its
// status None does. A survivor whose text lacks the member altogether stays at null, as the test
// of missing members shows.
TEST(SaveFormat, ASurvivorSavedWithoutATaskComesBackWithAZeroedTask) {
    auto player = MakeNewPlayer();
    ASSERT_EQ(player->Injureds()[0]->InjuredTask(), nullptr);
    PlayerReadResult read = ReadPlayerSave(WritePlayerSave(*player));
    ASSERT_TRUE(read) << read.error;
    const auto& task = read.player->Injureds()[0]->InjuredTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(*task, UnitTask());
    EXPECT_EQ(task->GetTaskStatus(), TaskStatus::None);
}

// --- texts the game cannot read, and values it repairs ---

std::string Edited(const std::function<void(Json&)>& edit) {
    // Starting from a complete save means one edit makes one fault, and the other members can show
    // that the rest was kept. The ordered JSON type keeps the members in the order of the fixture.
    Json save = Json::parse(CompactFixture("camp_in_progress.json"));
    edit(save);
    return save.dump();
}

// These must match the save's member names exactly. Indexing a JSON object with a misspelled name
// adds a new member, which the reader would ignore, so the case would fail for want of a repair.
const char* kTask = "<CurrentTask>k__BackingField";
const char* kInjureds = "<Injureds>k__BackingField";
const char* kWarehouses = "<PlayerWarehouses>k__BackingField";
const char* kTechs = "<PlayerTechnologies>k__BackingField";

TEST(SaveFormat, OnlyATextThatCannotBeReadAtAllIsRefused) {
    // The last text is nothing but spaces, one byte over the limit. It would not parse either, so
    // an error that speaks of bytes shows that the size is checked before parsing begins.
    const std::pair<const char*, std::string> cases[] = {
        {"not valid JSON", "{\"<WorldEtap>k__BackingField\":1,"},
        {"not valid JSON", "\x01\x02 not a save"},
        {"(top): expected an object", "[1,2,3]"},
        {"not valid JSON", std::string(100000, '[')},
        {"bytes, more than", std::string(kMaxSaveTextBytes + 1, ' ')},
    };
    for (const auto& [reason, text] : cases) {
        PlayerReadResult read = ReadPlayerSave(text);
        EXPECT_FALSE(read) << text.substr(0, 40);
        EXPECT_NE(read.error.find(reason), std::string::npos) << read.error;
    }
}

struct RepairCase {
    const char* name;
    std::string text;
    const char* repair;  // found in one of the repair lines: the place and what was done
    // Looks at the record after reading, because a repair line alone does not prove that the value
    // was changed.
    std::function<bool(const Player&)> repaired;
};

// Two rules run through the table. A value of the wrong kind gives way to a default: the text "2"
// for the stage leaves 1, an unknown enumeration number becomes None, and 1e39, too large for a
// float, becomes 0. A whole number of the right kind but out of range moves to the nearest end:
// stage 0 becomes 1, 10001 becomes 10000, and 1 << 40 busy survivors become 1000000000.
std::vector<RepairCase> RepairCases() {
    using W = const Player&;
    // Some values are judged against others. A capacity of 10.5 is not an integer and falls to 0,
    // which then forces the stock to 0 as well. The delivered and reserved lists must name the
    // same resources as the needed list, entry by entry: a wrong second entry turns into Stone
    // with count 0, and 16 delivered of 4 needed becomes 4.
    return {
        {"a string for the stage", Edited([](Json& s) { s["<WorldEtap>k__BackingField"] = "2"; }),
         "<WorldEtap>k__BackingField: expected an integer, found \"2\"; kept", [](W p) { return p.WorldEtap() == 1; }},
        {"a fraction for a count", Edited([](Json& s) { s[kWarehouses][0]["<AllCells>k__BackingField"] = 10.5; }),
         "<PlayerWarehouses>k__BackingField[0].<AllCells>k__BackingField: expected an integer",
         [](W p) { return p.PlayerWarehouses()[0]->AllCells() == 0 && p.PlayerWarehouses()[0]->ResourceCells() == 0; }},
        {"null for a flag", Edited([](Json& s) { s["<IsMusicOn>k__BackingField"] = nullptr; }),
         "<IsMusicOn>k__BackingField: expected true or false, found null", [](W p) { return p.IsMusicOn(); }},
        {"an object where a list belongs", Edited([](Json& s) { s[kTechs] = Json::object(); }),
         "<PlayerTechnologies>k__BackingField: expected an array", [](W p) { return p.PlayerTechnologies().empty(); }},
        {"a number where a record belongs", Edited([](Json& s) { s[kTask] = 7; }),
         "<CurrentTask>k__BackingField: expected an object",
         [](W p) { return p.CurrentTask()->GetTaskStatus() == TaskStatus::None; }},
        {"an unknown technology", Edited([](Json& s) { s[kTechs][1]["<TechnologyType>k__BackingField"] = 19; }),
         "<PlayerTechnologies>k__BackingField[1].<TechnologyType>k__BackingField: expected an enumeration number from 0 to 18",
         [](W p) { return p.PlayerTechnologies()[1].TechnologyType() == TechnologyType::None; }},
        {"an unknown survivor state", Edited([](Json& s) { s[kInjureds][1]["<GetInjuredState>k__BackingField"] = -1; }),
         "<Injureds>k__BackingField[1].<GetInjuredState>k__BackingField",
         [](W p) { return p.Injureds()[1]->GetInjuredState() == InjuredState::None; }},
        {"a negative stock", Edited([](Json& s) { s[kWarehouses][0]["<ResourceCells>k__BackingField"] = -4; }),
         "<PlayerWarehouses>k__BackingField[0].<ResourceCells>k__BackingField: -4 is outside 0 to 1000000000; made it 0",
         [](W p) { return p.PlayerWarehouses()[0]->ResourceCells() == 0; }},
        {"negative frozen points", Edited([](Json& s) { s[kInjureds][0]["<FrozenPoint>k__BackingField"] = -1; }),
         "<Injureds>k__BackingField[0].<FrozenPoint>k__BackingField", [](W p) { return p.Injureds()[0]->FrozenPoint() == 0; }},
        {"stage 0", Edited([](Json& s) { s["<WorldEtap>k__BackingField"] = 0; }),
         "<WorldEtap>k__BackingField: 0 is outside 1 to 10000; made it 1", [](W p) { return p.WorldEtap() == 1; }},
        {"a stage beyond the last", Edited([](Json& s) { s["<WorldEtap>k__BackingField"] = 10001; }),
         "made it 10000", [](W p) { return p.WorldEtap() == 10000; }},
        {"a level out of range", Edited([](Json& s) { s[kTechs][0]["<TechnologyLevel>k__BackingField"] = 50000; }),
         "<PlayerTechnologies>k__BackingField[0].<TechnologyLevel>k__BackingField: 50000 is outside 0 to 10000",
         [](W p) { return p.PlayerTechnologies()[0].TechnologyLevel() == 10000; }},
        {"an integer beyond 32 bits", Edited([](Json& s) { s[kTask]["<BusySurvivors>k__BackingField"] = 1LL << 40; }),
         "<CurrentTask>k__BackingField.<BusySurvivors>k__BackingField: 1099511627776 is outside",
         [](W p) { return p.CurrentTask()->BusySurvivors() == 1'000'000'000; }},
        {"an integer beyond 64 bits", Edited([](Json& s) { s["<DateLastRateTry>k__BackingField"]["value"] = 18446744073709551615ull; }),
         "<DateLastRateTry>k__BackingField.value: expected an integer", [](W p) { return p.DateLastRateTry().value == 0; }},
        {"a position beyond a float", Edited([](Json& s) { s[kInjureds][0]["<InjuredPosition>k__BackingField"]["y"] = 1e39; }),
         "<InjuredPosition>k__BackingField.y: expected a number within the range of a float",
         [](W p) { return p.Injureds()[0]->InjuredPosition().y == 0.0f; }},
        {"task lists of different lengths", Edited([](Json& s) { s[kTask]["<DeliveredResources>k__BackingField"].erase(1); }),
         "<CurrentTask>k__BackingField.<DeliveredResources>k__BackingField: did not follow the needed resources",
         [](W p) { return p.CurrentTask()->DeliveredResources().size() == 2; }},
        {"task lists naming different resources",
         Edited([](Json& s) { s[kTask]["<ReservedResources>k__BackingField"][1]["<ResourceType>k__BackingField"] = 3; }),
         "<CurrentTask>k__BackingField.<ReservedResources>k__BackingField: did not follow",
         [](W p) { return p.CurrentTask()->ReservedResources()[1] == ResourceUnit(ResourceType::Stone, 0); }},
        {"a negative reserved count",
         Edited([](Json& s) { s[kTask]["<ReservedResources>k__BackingField"][0]["<ResourceCount>k__BackingField"] = -2; }),
         "<ReservedResources>k__BackingField[0].<ResourceCount>k__BackingField: -2 is outside 0",
         [](W p) { return p.CurrentTask()->ReservedResources()[0].ResourceCount() == 0; }},
        {"more delivered than needed",
         Edited([](Json& s) { s[kTask]["<DeliveredResources>k__BackingField"][0]["<ResourceCount>k__BackingField"] = 16; }),
         "<DeliveredResources>k__BackingField[0]: 16 delivered of 4 needed; made it 4",
         [](W p) { return p.CurrentTask()->DeliveredResources()[0].ResourceCount() == 4; }},
        {"stock beyond capacity", Edited([](Json& s) { s[kWarehouses][0]["<ResourceCells>k__BackingField"] = 1'000'000; }),
         "<PlayerWarehouses>k__BackingField[0].<ResourceCells>k__BackingField: 1000000 in stock beyond the capacity",
         [](W p) { return p.PlayerWarehouses()[0]->ResourceCells() == p.PlayerWarehouses()[0]->AllCells(); }},
        {"a negative date", Edited([](Json& s) { s["<DateLastRateTry>k__BackingField"]["value"] = -5; }),
         "<DateLastRateTry>k__BackingField.value: -5 is outside 0", [](W p) { return p.DateLastRateTry().value == 0; }},
        {"absurdly many survivors", Edited([](Json& s) {
             Json many = Json::array();
             // One entry over the limit of 1000. Empty objects are enough, since absent members
             // take their defaults and the length of the list is the single fault.
             for (int i = 0; i < 1001; ++i) many.push_back(Json::object());
             s[kInjureds] = many;
         }),
         "<Injureds>k__BackingField: 1001 entries, more than the 1000 a save may hold; kept the first 1000",
         [](W p) { return p.Injureds().size() == 1000; }},
        {"absurdly many technologies", Edited([](Json& s) {
             Json many = Json::array();
             // Technologies have a limit of their own, ten times that of the survivors, so this
             // needs 10001 entries.
             for (int i = 0; i < 10001; ++i) many.push_back(Json::object());
             s[kTechs] = many;
         }),
         "<PlayerTechnologies>k__BackingField: 10001 entries, more than the 10000", [](W p) { return p.PlayerTechnologies().size() == 10000; }},
    };
}

TEST(SaveFormat, ValuesTheGameCannotUseAreRepairedWithThePlaceAndTheRestIsKept) {
    for (const RepairCase& c : RepairCases()) {
        PlayerReadResult read = ReadPlayerSave(c.text);
        ASSERT_TRUE(read) << c.name << ": " << read.error;
        // One fault can leave several repair lines, as the capacity of 10.5 does, so the expected
        // one may stand anywhere in the list.
        bool named = std::any_of(read.repairs.begin(), read.repairs.end(),
                                 [&](const std::string& line) { return line.find(c.repair) != std::string::npos; });
        EXPECT_TRUE(named) << c.name << ": no repair line holds \"" << c.repair << "\"; got:\n"
                           << ::testing::PrintToString(read.repairs);
        EXPECT_TRUE(c.repaired(*read.player)) << c.name;
        // Everything the repair did not touch is as it was.
        EXPECT_EQ(read.player->PromoIsWatched(), true) << c.name;
        // What the game writes from a repaired record reads back with nothing left to repair.
        PlayerReadResult again = ReadPlayerSave(WritePlayerSave(*read.player));
        // Repairs have to settle in one pass. A repaired value that was itself out of range, or at
        // odds with a neighbour, would be reported again at each load.
        EXPECT_TRUE(again.repairs.empty()) << c.name << ": " << ::testing::PrintToString(again.repairs);
    }
}

// --- hostile texts: refused with a place, never a crash, and never quoted at length ---

std::string DeepArrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Each level opens with the 5 bytes {"a": and the innermost value is 0, so the brace of level n
// stands at byte 5 * (n - 1) + 1.
std::string DeepObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "0" + std::string(depth, '}');
}

std::string WideList(std::size_t entries) {
    // The first 1 is written up front to spare the loop a comma check, so the list has at least
    // one entry even for 0.
    std::string text = "[1";
    for (std::size_t i = 1; i < entries; ++i) text += ",1";
    return text + "]";
}

// The text before the value is 30 bytes long, so the value starts at byte 31. That offset is part
// of the positions expected below.
std::string WithStage(const std::string& value) { return "{\"<WorldEtap>k__BackingField\":" + value + "}"; }

// The positions can be worked out. Nesting is refused at level 257: byte 257 for arrays, and 5 *
// 256 + 1 = 1281 for objects. Under the stage the outer object is level 1, so 256 arrays fail at
// 30 + 256 = 286 while 255 still parse. 1e999 is 5 bytes long and ends at byte 35. An integer of
// 20 digits overflows 64 bits but fits a double, so it is read as 1e+20 and repaired; one of 400
// digits overflows the double too and is refused.
TEST(SaveFormat, HostileTextsAreRefusedOrRepairedWithTheirPlaceAndAShortExcerpt) {
    // An expected message that begins with this text also marks its case as one to be repaired,
    // not refused.
    const std::string stage = "<WorldEtap>k__BackingField: expected an integer, found ";
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // the whole message, or its start when it ends in the library's detail
    };
    // A text that reads but holds something unusable under the stage is repaired, not refused.
    const Case cases[] = {
        {"arrays a hundred thousand deep", DeepArrays(100'000), "not valid JSON at byte 257: nested deeper than 256"},
        {"objects a hundred thousand deep", DeepObjects(100'000), "not valid JSON at byte 1281: nested deeper than 256"},
        {"just over the limit under a field", WithStage(DeepArrays(256)), "not valid JSON at byte 286: nested deeper"},
        {"just under the limit under a field", WithStage(DeepArrays(255)), stage + "an array [[...]]"},
        {"a number beyond a double", WithStage("1e999"), "not valid JSON at byte 35: number overflow parsing '1e999'"},
        {"a negative number beyond a double", WithStage("-1e999"),
         "not valid JSON at byte 36: number overflow parsing '-1e999'"},
        {"an integer of four hundred digits", WithStage("9" + std::string(399, '9')),
         "not valid JSON at byte 430: number overflow parsing '99999"},
        {"an integer beyond 64 bits", WithStage("99999999999999999999"), stage + "1e+20"},
        {"truncated text", "{\"<WorldEtap>k__BackingField\":1,\"<Injureds>k__Backi",
         "not valid JSON at byte 52: syntax error while parsing object key - invalid string: missing closing quote"},
        {"invalid UTF-8", WithStage("\"\xff\xfe\""), "not valid JSON at byte 32: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
        {"a NUL byte", std::string("{\"a\":\0}", 6), "not valid JSON at byte 6: syntax error while parsing value"},
        {"empty text", "", "not valid JSON at byte 1: syntax error while parsing value - unexpected end of input"},
        {"a long string where a number belongs", WithStage("\"" + std::string(100'000, 'x') + "\""),
         stage + "\"" + std::string(40, 'x') + "\""},
        {"a wide list where a number belongs", WithStage(WideList(100'000)),
         stage + "an array [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,..."},
        {"a number of two hundred thousand digits", WithStage(std::string(200'000, '1')),
         "not valid JSON at byte 200030: number overflow parsing '111"},
        {"a deep object at the top", "[" + DeepObjects(200) + "]", "(top): expected an object, found an array [{...}]"},
    };
    for (const Case& c : cases) {
        PlayerReadResult read = ReadPlayerSave(c.text);
        // The kind of outcome is taken from the expected message, so a new case needs no separate
        // flag but must word a repair exactly as the prefix does.
        const bool repaired = c.error.rfind(stage, 0) == 0;
        EXPECT_EQ(bool(read), repaired) << c.name;
        // With no repair line the message is empty and the prefix check fails with the case's
        // name, where indexing an empty list would be undefined.
        const std::string message = repaired ? (read.repairs.empty() ? "" : read.repairs[0]) : read.error;
        EXPECT_EQ(message.rfind(c.error, 0), 0u) << c.name << ": " << message;
        // Some of these texts run to hundreds of thousands of bytes. The bound makes sure a
        // message quotes a short excerpt and never the whole value.
        EXPECT_LT(message.size(), 200u) << c.name;
    }
}

TEST(SaveFormat, ValuesARealGameCanReachAreKept) {
    // A recipe without construction points leaves -1 blows after its completing blow. The busy
    // count is the camp's to check against its survivors (CampCounts), not the reader's.
    std::string text = Edited([](Json& s) {
        // Negative numbers are not wrong everywhere: a stock of -4 is repaired to 0, but these two
        // fields must accept values below zero. Giving them the range of the stock would alter
        // saves that the game itself can write.
        s[kTask]["<RestConstructionPoint>k__BackingField"] = -1;
        s[kTask]["<BusySurvivors>k__BackingField"] = -2;
        s[kInjureds][1]["<FrozenPoint>k__BackingField"] = 5000;
    });
    PlayerReadResult read = ReadPlayerSave(text);
    ASSERT_TRUE(read) << read.error;
    // Checked before the values, since even a repair that happened to leave them alone would be
    // reported to the caller.
    EXPECT_TRUE(read.repairs.empty()) << ::testing::PrintToString(read.repairs);
    EXPECT_EQ(read.player->CurrentTask()->RestConstructionPoint(), -1);
    EXPECT_EQ(read.player->CurrentTask()->BusySurvivors(), -2);
    EXPECT_EQ(read.player->Injureds()[1]->FrozenPoint(), 5000);
}

}  // namespace
}  // namespace hl::game
