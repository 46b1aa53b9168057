// The player's warehouse records that a warehouse building creates and enlarges.
#include <gtest/gtest.h>

#include <memory>

#include "tests/game/world/BuildingFixture.h"

namespace hl::game::testing {
namespace {

// The wood warehouse of the fixture: 10 cells at level 1, 5 more per further level.
const BuildingSetup kWoodWarehouse{.type = TechnologyType::WoodWarehouse, .warehouseNodes = {ResourceType::Wood}};

TEST_F(BuildingTest, AWarehouseRecordIsCreatedOnceAtTheFirstLevelAndGrowsByTheStepOfEachLevel) {
    MakeBuilding(kWoodWarehouse);
    Loaded();
    ASSERT_FALSE(player().HaveWarehouse(ResourceType::Wood));

    Gain(TechnologyType::WoodWarehouse);
    // The same pointer is read after each later level, because the record is enlarged in place and
    // not replaced.
    PlayerWarehouse* wood = player().GetConcreteWareHouse(ResourceType::Wood);
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->AllCells(), 10);
    EXPECT_EQ(wood->FreeCells(), 10);
    EXPECT_EQ(wood->ResourceCells(), 0);
    EXPECT_EQ(wood->GetTechnologyType(), TechnologyType::WoodWarehouse);
    EXPECT_EQ(warehousesBuilt, 1);

    wood->ReserveSpace(3);  // units on their way in keep their cells through the enlargement
    Gain(TechnologyType::WoodWarehouse);
    // Free cells are all cells less the stored and reserved ones: 15 - 3 = 12, and at level 3, 20
    // - 3 = 17.
    EXPECT_EQ(wood->AllCells(), 15);
    EXPECT_EQ(wood->FreeCells(), 12);
    Gain(TechnologyType::WoodWarehouse);
    EXPECT_EQ(wood->AllCells(), 20);
    EXPECT_EQ(wood->FreeCells(), 17);

    EXPECT_EQ(player().PlayerWarehouses().size(), 1u);
    EXPECT_EQ(warehousesBuilt, 1) << "enlarging announces nothing";
}

TEST_F(BuildingTest, EveryNodeTypeGetsOneRecordAndOneAnnouncement) {
    // Stone appears twice on purpose: the second node must not add a record, an announcement or a
    // second enlargement. The records follow the order in which the types first appear.
    MakeBuilding({.type = TechnologyType::StoneWarehouse,
                  .warehouseNodes = {ResourceType::Stone, ResourceType::Ore, ResourceType::Stone}});
    Loaded();

    Gain(TechnologyType::StoneWarehouse);
    ASSERT_EQ(player().PlayerWarehouses().size(), 2u);
    EXPECT_EQ(player().PlayerWarehouses()[0]->GetResourceType(), ResourceType::Stone);
    EXPECT_EQ(player().PlayerWarehouses()[1]->GetResourceType(), ResourceType::Ore);
    EXPECT_EQ(warehousesBuilt, 2);

    Gain(TechnologyType::StoneWarehouse);  // 8 + 2: both records, the stone one only once
    EXPECT_EQ(player().GetConcreteWareHouse(ResourceType::Stone)->AllCells(), 10);
    EXPECT_EQ(player().GetConcreteWareHouse(ResourceType::Ore)->AllCells(), 10);
}

// Level 2 would mean 15 cells, but a record created during the load starts at the first level's 10
// and is not announced.
TEST_F(BuildingTest, ALoadedWarehouseFillsInMissingRecordsQuietlyAtTheFirstLevelSize) {
    Gain(TechnologyType::WoodWarehouse, 2);
    MakeBuilding(kWoodWarehouse);
    Loaded();

    PlayerWarehouse* wood = player().GetConcreteWareHouse(ResourceType::Wood);
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->AllCells(), 10) << "loading creates, it does not enlarge";
    EXPECT_EQ(warehousesBuilt, 0);

    Gain(TechnologyType::WoodWarehouse);  // level 3: 10 + 5 x 2
    // The size is worked out from the level and not added to the old size; one step on top of 10
    // would give 15.
    EXPECT_EQ(wood->AllCells(), 20);
    EXPECT_EQ(warehousesBuilt, 0);
}

TEST_F(BuildingTest, SavedRecordsAreKeptAsTheyAreAndNeverShrink) {
    Gain(TechnologyType::WoodWarehouse);
    auto saved = std::make_shared<PlayerWarehouse>(ResourceType::Wood, 30, TechnologyType::WoodWarehouse);
    // Cells are reserved first and then filled, which leaves 4 stored units and 26 free cells out
    // of 30.
    saved->ReserveSpace(4);
    saved->PutInTheWarehouse(4);
    player().AddWarehouse(saved);
    MakeBuilding(kWoodWarehouse);

    Loaded();
    EXPECT_EQ(player().PlayerWarehouses().size(), 1u);
    EXPECT_EQ(warehousesBuilt, 0);

    // The computed size is below the saved 30, so the record keeps its size and its contents.
    Gain(TechnologyType::WoodWarehouse);  // level 2 would give 15
    EXPECT_EQ(saved->AllCells(), 30);
    EXPECT_EQ(saved->FreeCells(), 26);
    EXPECT_EQ(saved->ResourceCells(), 4);
}

TEST_F(BuildingTest, ABuildingThatIsNoWarehouseCreatesNoRecords) {
    // A node on an ordinary building (a cooking pot at the hearth, say) is not a warehouse.
    MakeBuilding({.type = TechnologyType::Smelter, .warehouseNodes = {ResourceType::Ore}});
    Gain(TechnologyType::Smelter);
    Loaded();
    Gain(TechnologyType::Smelter);
    EXPECT_TRUE(player().PlayerWarehouses().empty());
    EXPECT_EQ(warehousesBuilt, 0);
}

}  // namespace
}  // namespace hl::game::testing
