// When a building enters the scene registry: once the world stage reaches its availability.
#include <gtest/gtest.h>

#include "tests/game/world/BuildingFixture.h"

namespace hl::game::testing {
namespace {

// Each Tower level raises the world stage by one from the new player's stage 1, so two gains reach
// the forge's stage 3. The fourth stage checks that a building already registered is not added
// again.
TEST_F(BuildingTest, ABuildingOfALaterStageIsFoundOnlyFromThatStageOn) {
    BuildingController* forge = MakeBuilding({.type = TechnologyType::Forge, .worldEtapAvailability = 3});
    BuildingController* hearth = MakeBuilding({.type = TechnologyType::Hearth});
    Loaded();  // stage 1
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Forge), nullptr);
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Hearth), hearth);

    Gain(TechnologyType::Tower);  // stage 2
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Forge), nullptr);
    Gain(TechnologyType::Tower);  // stage 3
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Forge), forge);
    Gain(TechnologyType::Tower);  // stage 4
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Forge), forge);
    EXPECT_EQ(registry.Buildings().size(), 2u) << "each building is listed once";
}

TEST_F(BuildingTest, ALoadedGameRegistersEveryBuildingItsSavedStageAllows) {
    // Two levels put the saved stage at 3: enough for the forge, one short of the workshop's 4.
    Gain(TechnologyType::Tower, 2);  // stage 3
    BuildingController* forge = MakeBuilding({.type = TechnologyType::Forge, .worldEtapAvailability = 3});
    MakeBuilding({.type = TechnologyType::Workshop, .worldEtapAvailability = 4});
    Loaded();
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Forge), forge);
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Workshop), nullptr);
}

TEST_F(BuildingTest, ADisabledBuildingMissesTheStageButRegistersAtItsNextLevel) {
    BuildingController* smelter = MakeBuilding({.type = TechnologyType::Smelter, .worldEtapAvailability = 2});
    Loaded();
    // While disabled, the smelter does not hear the change to stage 2, and enabling it does not
    // make up for that.
    smelter->SetEnabled(false);
    Gain(TechnologyType::Tower);
    smelter->SetEnabled(true);
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Smelter), nullptr);

    // The smelter's own level change makes it check the stage again; the stage is already 2, so it
    // registers now.
    Gain(TechnologyType::Smelter);
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Smelter), smelter);
}

}  // namespace
}  // namespace hl::game::testing
