#include "game/core/GameStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "tests/game/tasks/AssetFileReader.h"

namespace hl::game {
namespace {

using Value = std::variant<int, float>;
struct NamedValue {
    std::string name;
    // A variant compares its active alternative before the value, so int 3 and float 3.0f differ
    // and a field that changes type fails the tests.
    Value value;
    friend bool operator==(const NamedValue&, const NamedValue&) = default;
};

// Every field with its value, in the order the record declares them: what the loader and any
// inspector will see.
std::vector<NamedValue> Flatten(GameBaseParameters parameters) {
    std::vector<NamedValue> out;
    auto collect = [&](const char* name, auto& field) { out.push_back({name, Value(field)}); };
    parameters.Fields(collect);
    return out;
}

const std::vector<NamedValue> kDefaults = {
    {"TimeToInteractUI", 0.3f},
    {"BackPackStartingSize", 3},
    {"BackPackAdditionalSize", 1},
    {"PlayerLevelToRateUs", 1},
    {"ReRateUsDelta", 259200},
    {"PlayerLevelToInterstitial", 2},
    {"FullFreezing", 20},
    {"ClothingFreezBonus", 10},
    {"BaseWarmPoints", 1},
    {"FreezingTime", 1.0f},
    {"WarmDistance", 3.0f},
    {"InjuredAdditionalMoveSpeed", 0.1f},
    {"InjuredAdditionalHarvestingSpeed", 0.05f},
    {"InjuredAdditionalConstructionSpeed", 0.05f},
    {"InjuredSmeltingTime", 5.0f},
    {"InjuredSmeltingTimeBonus", 0.3f},
    {"InjuredForgingTime", 5.0f},
    {"InjuredForgingTimeBonus", 0.3f},
    {"MaxBusyInjured", 5},
    {"WarehouseKeepers", 0},
    {"AutoSaveInterval", 30.0f},
    {"MaxAwaySeconds", 7200.0f},
};

TEST(GameBaseParameters, FreshRecordHoldsTheDefaultsInDeclarationOrder) {
    EXPECT_EQ(Flatten(GameBaseParameters{}), kDefaults);
}

TEST(GameBaseParameters, AccessorsReadTheFieldsTheLoaderWrites) {
    // Give every field a distinct value through Fields, then read each back by its accessor, so a
    // getter wired to the wrong member shows up.
    GameBaseParameters p;
    int next = 100;
    auto assign = [&](const char*, auto& field) { field = static_cast<std::remove_reference_t<decltype(field)>>(next++); };
    p.Fields(assign);
    const std::vector<float> read = {
        p.TimeToInteractUI(), float(p.BackPackStartingSize()), float(p.BackPackAdditionalSize()),
        float(p.PlayerLevelToRateUs()), float(p.ReRateUsDelta()), float(p.PlayerLevelToInterstitial()),
        float(p.FullFreezing()), float(p.ClothingFreezBonus()), float(p.BaseWarmPoints()), p.FreezingTime(),
        p.WarmDistance(), p.InjuredAdditionalMoveSpeed(), p.InjuredAdditionalHarvestingSpeed(),
        p.InjuredAdditionalConstructionSpeed(), p.InjuredSmeltingTime(), p.InjuredSmeltingTimeBonus(),
        p.InjuredForgingTime(), p.InjuredForgingTimeBonus(), float(p.MaxBusyInjured()),
        float(p.WarehouseKeepers()), p.AutoSaveInterval(), p.MaxAwaySeconds()};
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], float(100 + i)) << kDefaults[i].name;
}

// The shipped camp is tuned for its pace on top of the defaults: a cold that lets a survivor work
// longer between warmings, a fire that warms faster, and two survivors kept for the warehouses so
// skills come early. Every other value is the default.
TEST(GameStorage, ShippedConfigurationReadsCleanlyAndHoldsTheDefaultsBesideItsTuning) {
    GameStorage storage;
    testing::LoadAssetFile(testing::SourceData("config/game_storage.json"), "GameStorage", storage);
    std::vector<NamedValue> expected = kDefaults;
    for (NamedValue& v : expected) {
        if (v.name == "FullFreezing") v.value = 40;
        if (v.name == "BaseWarmPoints") v.value = 3;
        if (v.name == "WarehouseKeepers") v.value = 2;
    }
    EXPECT_EQ(Flatten(storage.GameBaseParameters()), expected);
}

}  // namespace
}  // namespace hl::game
