/*
 * Places resource nodes and buildings in a real scene, registers them with a DependencyContainer
 * and checks which one each query returns. The choice depends on the resource type, the distance,
 * the free units and the kind of delivery, and for hunting also on hit points. Buildings are
 * looked up by type, and the one registered first keeps answering for its type, even after it is
 * destroyed.
 */
#include "game/core/DependencyContainer.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/world/BuildingController.h"
#include "game/world/ResourceController.h"

namespace hl::game {
namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Sets every field before registering the node. The defaults describe a plain collectable node
    // with one free unit, so a test spells out only what matters to it.
    ResourceController* Node(ResourceType type, Vec3 at, int freeUnits = 1, bool warehouse = false, int hp = 0) {
        GameObject* o = scene.CreateObject("node");
        o->transform().SetPosition(at);
        auto* n = o->AddComponent<ResourceController>();
        n->resourceType = type;
        n->isWarehouse = warehouse;
        n->iCollectable = true;
        n->freeCount = freeUnits;
        n->currentCount = freeUnits;
        n->hp = hp;
        registry.AddResource(n);
        return n;
    }
    BuildingController* Building(TechnologyType type) {
        auto* b = scene.CreateObject("building")->AddComponent<BuildingController>();
        b->buildingType = type;
        registry.AddBuilding(b);
        return b;
    }
    Scene scene;
    // Destroyed before the scene, as it is declared after it, so the registered objects outlive
    // the registry.
    DependencyContainer registry;
};

TEST_F(RegistryTest, NearestSuitableNodeWithTheEarliestWinningTies) {
    // Both stones are 5 away from the origin and the first one registered wins. The wood is only 1
    // away but has the wrong type.
    auto* first = Node(ResourceType::Stone, {5, 0, 0});
    Node(ResourceType::Stone, {-5, 0, 0});
    Node(ResourceType::Wood, {1, 0, 0});
    EXPECT_EQ(registry.GetResource(ResourceType::Stone, {0, 0, 0}, UnitTaskType::DeliveryToConstruction), first);
    // At distance 3 it beats the two stones at 5 although it was registered last: order decides
    // only between equals. The height counts towards the distance.
    auto* nearer = Node(ResourceType::Stone, {0, 3, 0});
    EXPECT_EQ(registry.GetResource(ResourceType::Stone, {0, 0, 0}, UnitTaskType::DeliveryToConstruction), nearer);
}

TEST_F(RegistryTest, WarehouseNodesServeTheSiteButNotOtherWarehouses) {
    // The warehouse is at distance 1 and the tree at 9. A delivery to a warehouse must pass over
    // the nearer node, or units would carry wood from one store to another.
    auto* warehouse = Node(ResourceType::Wood, {1, 0, 0}, 3, /*warehouse=*/true);
    auto* tree = Node(ResourceType::Wood, {9, 0, 0});
    EXPECT_EQ(registry.GetResource(ResourceType::Wood, {}, UnitTaskType::DeliveryToWarehouse), tree);
    EXPECT_EQ(registry.GetResource(ResourceType::Wood, {}, UnitTaskType::DeliveryToConstruction), warehouse);
    EXPECT_TRUE(registry.HaveResourcesOnMap(ResourceType::Wood, UnitTaskType::DeliveryToWarehouse));
    EXPECT_FALSE(registry.HaveResourcesOnMap(ResourceType::Ore, UnitTaskType::DeliveryToConstruction));
}

TEST_F(RegistryTest, HuntingFallsBackToAnyLivingAnimal) {
    // All of its units are taken, so the ordinary query finds nothing, but with 3 hit points it is
    // still a target for the hunt. The query asks for food and gets an animal.
    auto* promised = Node(ResourceType::Animal, {4, 0, 0}, /*freeUnits=*/0, false, /*hp=*/3);
    Node(ResourceType::Animal, {8, 0, 0}, 0, false, /*hp=*/0);  // dead
    EXPECT_EQ(registry.GetResource(ResourceType::Animal, {}, UnitTaskType::DeliveryToConstruction), nullptr);
    EXPECT_EQ(registry.GetHuntingTarget(ResourceType::Food, {}, UnitTaskType::DeliveryToConstruction), promised);
    // With no hit points left on either animal, the fallback has nothing to offer.
    promised->hp = 0;
    EXPECT_EQ(registry.GetHuntingTarget(ResourceType::Food, {}, UnitTaskType::DeliveryToConstruction), nullptr);
}

TEST_F(RegistryTest, RegistersOnceAndClearsOnlyTheLists) {
    // Node has already registered it, so the next line is a second registration of the same
    // pointer.
    auto* n = Node(ResourceType::Ore, {});
    registry.AddResource(n);
    auto* b = Building(TechnologyType::Hearth);
    registry.AddBuilding(b);
    EXPECT_EQ(registry.Resources().size(), 1u);
    EXPECT_EQ(registry.Buildings().size(), 1u);
    // Fills the camera slot so that the last check can show that clearing leaves it alone.
    registry.SetCamera(b);
    registry.ClearDependency();
    EXPECT_TRUE(registry.Resources().empty());
    EXPECT_TRUE(registry.Buildings().empty());
    EXPECT_EQ(registry.GetCamera(), b);
}

TEST_F(RegistryTest, ADestroyedBuildingAnswersNone) {
    auto* hearth = Building(TechnologyType::Hearth);
    Building(TechnologyType::Hearth);  // a second of the same type does not stand in for it
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Hearth), hearth);
    // Destroy is only a request until the scene steps, so the lookup is tested both before and
    // after the removal. The second hearth is alive throughout and still must not be returned.
    scene.Destroy(&hearth->gameObject());
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Hearth), nullptr);  // requested: already none
    scene.Step(0.1f);
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Hearth), nullptr);
    EXPECT_EQ(registry.GetBuilding(TechnologyType::Forge), nullptr);
}

}  // namespace
}  // namespace hl::game
