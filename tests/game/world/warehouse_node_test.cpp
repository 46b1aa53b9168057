/*
 * Tests a resource node that acts as a warehouse: a grid of cells that shows the stock held in a
 * record the player owns. A test builds the node, gives the player a record, then raises an event
 * that makes the node look the record up; until then the node has nothing to show or offer. From
 * there stock moves both ways, through the node by selecting and collecting, or directly on the
 * record, and the checks compare the record's numbers, the node's counts and the visible cells.
 * The cell prefab is written to a temporary folder and loaded through the asset database, so cells
 * are built from data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "game/core/GameEvents.h"
#include "game/world/BuildingController.h"
#include "game/world/WHCell.h"
#include "tests/game/world/resource_fixture.h"

namespace hl::game {
namespace {

class WarehouseNodeTest : public testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The kind has to be registered before the load below, because the JSON names its
        // component by that string. Its cellUnit field refers to the child called Unit, the object
        // that is switched on and off.
        components.Register<WHCell>("WHCell");
        data.Write("cell.json", R"({"kind": "Prefab", "root": {"name": "Cell",
            "components": [{"kind": "WHCell", "fields": {"cellUnit": {"object": "Unit"}}}],
            "children": [{"name": "Unit"}]}})");
        database = std::make_unique<AssetDatabase>(data.Root(), assets, components);
        cellTemplate = database->Load<Prefab>("cell.json");
    }

    // Builds levels x rows x columns cells, 12 by default. The grid size does not limit the stock,
    // which is bounded separately by the record's capacity.
    ResourceController* MakeWarehouse(int levels = 2, int rows = 2, int columns = 3) {
        return MakeNode("WoodPile", [&](ResourceController& n) {
            n.resourceType = ResourceType::Wood;
            n.isWarehouse = true;
            n.levelsCount = levels;
            n.cellsInRow = rows;
            n.cellsInColumn = columns;
            n.cellsDistance = 0.5f;
            n.resUnitPrefab = cellTemplate;
            n.firstCellPosition = &scene.CreateDormant("Cells", &n.gameObject())->transform();
        });
    }
    // The returned reference stays usable after the local pointer is gone because the player
    // shares ownership of the record. Adding a record does not by itself connect a node: the
    // caller raises an event afterwards.
    PlayerWarehouse& GiveWarehouse(int capacity, int stock) {
        auto record = std::make_shared<PlayerWarehouse>(ResourceType::Wood, capacity, TechnologyType::WoodWarehouse);
        player().AddWarehouse(record);
        record->ReserveSpace(stock);
        record->PutInTheWarehouse(stock);
        return *record;
    }
    // Returns the indices of shown cells in ascending order, and on the way checks that each
    // cell's own flag agrees with its unit's active state. Comparing the result with Range(n)
    // therefore proves that the first n cells are shown, with no gaps.
    static std::vector<int> VisibleCells(const ResourceController& node) {
        std::vector<int> out;
        for (std::size_t i = 0; i < node.whCells.size(); ++i) {
            const WHCell* cell = node.whCells[i].Get();
            EXPECT_EQ(cell->IsVisible(), cell->cellUnit->gameObject().ActiveSelf()) << "cell " << i;
            if (cell->IsVisible()) out.push_back(static_cast<int>(i));
        }
        return out;
    }
    static std::vector<int> Range(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(i);
        return out;
    }

    testing::TempDataFolder data{"warehouse"};
    AssetKinds assets;
    ComponentKinds components;
    // Members are destroyed in reverse order, so the database goes before the kind tables and the
    // folder it was built from. Keep it declared after them.
    std::unique_ptr<AssetDatabase> database;
    const Prefab* cellTemplate = nullptr;
};

TEST_F(WarehouseNodeTest, CellsFillALayerRowByRowBeforeTheLayerAbove) {
    ResourceController* pile = MakeWarehouse(2, 2, 3);
    ASSERT_EQ(pile->whCells.size(), 12u);
    Transform* origin = pile->firstCellPosition.Get();
    for (int level = 0; level < 2; ++level) {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Columns run fastest, then rows, then levels. With 2 x 3 cells to a layer, level
                // 1, row 0, column 2 is index 6 + 0 + 2 = 8, at (0, 0.5, 1.0).
                const int index = level * 6 + row * 3 + column;
                const WHCell* cell = pile->whCells[static_cast<std::size_t>(index)].Get();
                EXPECT_EQ(cell->transform().Parent(), origin);
                EXPECT_EQ(cell->transform().LocalPosition(), Vec3(0.5f * row, 0.5f * level, 0.5f * column))
                    << level << "/" << row << "/" << column;
                EXPECT_FALSE(cell->IsVisible());
                EXPECT_FALSE(cell->cellUnit->gameObject().ActiveSelf());
            }
        }
    }
    EXPECT_FALSE(pile->CanSelectResource()) << "unavailable until it has a record";
}

TEST_F(WarehouseNodeTest, ItRegistersOnlyOnceThePlayerOwnsAWarehouseOfItsType) {
    ResourceController* pile = MakeWarehouse();
    // With no record yet, loading the player must leave the node unregistered.
    GameManagerEvents::PlayerLoadedAction.Raise();
    EXPECT_FALSE(Registered(pile));
    Player::ChangeWorlEtapAction.Raise(9);
    EXPECT_FALSE(Registered(pile)) << "the stage does not matter to a warehouse";

    PlayerWarehouse& record = GiveWarehouse(20, 4);
    BuildingController::BuildWarehouseAction.Raise();
    EXPECT_TRUE(Registered(pile));
    EXPECT_EQ(pile->concreteWarehouse, &record);
    EXPECT_TRUE(pile->CanSelectResource());
    EXPECT_EQ(VisibleCells(*pile), Range(4));

    BuildingController::BuildWarehouseAction.Raise();
    // Clearing first makes the next check meaningful: the node can be registered again only if the
    // load event did it. The subscriber count then shows that configuring repeatedly does not
    // stack up handlers.
    registry.ClearDependency();                     // a new game start forgets the registrations...
    GameManagerEvents::PlayerLoadedAction.Raise();  // ...and the load configures again
    EXPECT_TRUE(Registered(pile));
    EXPECT_EQ(record.ChangeResourcesAction.SubscriberCount(), 1u) << "one node, one subscription";
}

TEST_F(WarehouseNodeTest, SelectingPromisesStockOnTheRecordAndCollectingTakesItOut) {
    ResourceController* pile = MakeWarehouse();
    PlayerWarehouse& record = GiveWarehouse(20, 7);
    GameManagerEvents::PlayerLoadedAction.Raise();
    EXPECT_EQ(VisibleCells(*pile), Range(7));
    EXPECT_EQ(pile->currentCount, 7);
    EXPECT_EQ(pile->freeCount, 7);

    // Selecting only promises stock: free is stock minus promises, 7 - 3 = 4, while the stock and
    // the cells stay put.
    pile->SelectResource(3);
    EXPECT_EQ(record.ReservedResources(), 3);
    EXPECT_EQ(pile->freeCount, 4);
    EXPECT_EQ(pile->currentCount, 7);
    EXPECT_EQ(VisibleCells(*pile), Range(7));

    effects.clear();
    // Collecting uses up promises along with stock, so 5 - 1 still leaves 4 free.
    EXPECT_EQ(pile->CollectResource(2), 2);
    EXPECT_EQ(record.ResourceCells(), 5);
    EXPECT_EQ(record.ReservedResources(), 1);
    EXPECT_EQ(record.FreeCells(), 15);
    EXPECT_EQ(pile->currentCount, 5);
    EXPECT_EQ(pile->freeCount, 4);
    EXPECT_EQ(VisibleCells(*pile), Range(5));
    EXPECT_TRUE(effects.empty()) << "taking from a pile shows no hit";

    EXPECT_EQ(pile->CollectResource(9), 5) << "never more than the stock";
    EXPECT_EQ(pile->currentCount, 0);
    EXPECT_FALSE(pile->CanSelectResource());
    EXPECT_TRUE(pile->iCollectable) << "a warehouse never hides";
    EXPECT_TRUE(VisibleCells(*pile).empty());
}

TEST_F(WarehouseNodeTest, TakingMoreThanWasPromisedKeepsThePromisesWithinTheStock) {
    ResourceController* pile = MakeWarehouse();
    PlayerWarehouse& record = GiveWarehouse(20, 6);
    GameManagerEvents::PlayerLoadedAction.Raise();
    pile->SelectResource(1);
    // Three are taken against one promise, so the promises stop at 0. At 1 - 3 = -2, free would
    // come to 3 + 2 = 5, more than the 3 in stock.
    EXPECT_EQ(pile->CollectResource(3), 3);
    EXPECT_EQ(record.ResourceCells(), 3);
    EXPECT_EQ(record.ReservedResources(), 0);
    EXPECT_EQ(record.FreeCells(), 17);
    EXPECT_EQ(pile->freeCount, 3);
    EXPECT_LE(pile->freeCount, pile->currentCount);
}

TEST_F(WarehouseNodeTest, TheCellsFollowEveryChangeOfTheRecord) {
    ResourceController* pile = MakeWarehouse(1, 2, 2);  // four cells
    PlayerWarehouse& record = GiveWarehouse(10, 1);
    GameManagerEvents::PlayerLoadedAction.Raise();
    EXPECT_EQ(VisibleCells(*pile), Range(1));

    record.ReserveSpace(2);
    record.PutInTheWarehouse(2);  // survivors unload into the warehouse
    EXPECT_EQ(VisibleCells(*pile), Range(3));
    record.PutInTheWarehouse(5);
    EXPECT_EQ(record.ResourceCells(), 8);
    EXPECT_EQ(VisibleCells(*pile), Range(4)) << "a stock beyond the cells shows them all";
    EXPECT_EQ(pile->currentCount, 8);
    record.OrderResources(2);
    EXPECT_EQ(pile->freeCount, 6);
    // 8 - 6 leaves 2, so the stock drops below the four cells and the surplus ones hide again.
    record.TakeDirrectFromTheWarehouse(6);  // a skill bought with stock
    EXPECT_EQ(VisibleCells(*pile), Range(2));
}

TEST_F(WarehouseNodeTest, AShownCellLiesInQuarterTurnsAndKeepsItsLieWhileShown) {
    ResourceController* pile = MakeWarehouse(1, 1, 3);
    PlayerWarehouse& record = GiveWarehouse(10, 2);
    GameManagerEvents::PlayerLoadedAction.Raise();
    // Copied by value, so the later comparison is against the rotation from before the stock
    // changed.
    Quat lie = pile->whCells[0]->cellUnit->LocalRotation();
    for (float e : {lie.x, lie.y, lie.z, lie.w}) {
        float q = std::abs(e);  // quarter turns give components of 0, 1/2, 1/sqrt(2) or 1
        EXPECT_TRUE(std::abs(q) < 1e-4f || std::abs(q - 0.5f) < 1e-4f || std::abs(q - 0.70710677f) < 1e-4f ||
                    std::abs(q - 1) < 1e-4f)
            << q;
    }
    record.PutInTheWarehouse(1);
    EXPECT_EQ(pile->whCells[0]->cellUnit->LocalRotation(), lie) << "a visible cell is not shown again";
}

TEST_F(WarehouseNodeTest, ASwitchedOffPileIgnoresTheRecordAndCatchesUpWhenSwitchedOn) {
    ResourceController* pile = MakeWarehouse();
    PlayerWarehouse& record = GiveWarehouse(20, 2);
    GameManagerEvents::PlayerLoadedAction.Raise();
    pile->gameObject().SetActive(false);
    // Switching the node off drops its subscription, so its count stays at 2 while the record
    // climbs to 5.
    EXPECT_EQ(record.ChangeResourcesAction.SubscriberCount(), 0u);
    record.PutInTheWarehouse(3);
    EXPECT_EQ(pile->currentCount, 2);

    pile->gameObject().SetActive(true);
    EXPECT_EQ(pile->currentCount, 5);
    EXPECT_EQ(VisibleCells(*pile), Range(5));
    // Free falls to 5 - 4 = 1 only if switching on subscribed again, and did not just read the
    // record once.
    record.OrderResources(4);
    EXPECT_EQ(pile->freeCount, 1) << "following the record again";
}

}  // namespace
}  // namespace hl::game
