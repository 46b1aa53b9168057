// The shipped survivor template and look catalogue load, and the seated figure takes its look.
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Scene.h"
#include "game/player/Injured.h"
#include "game/survivors/InjuredSitingController.h"
#include "tests/game/survivors/PresentationKinds.h"

namespace hl::game {
namespace {

class ShippedLooks : public ::testing::Test {
protected:
    ShippedLooks() { testing::RegisterPresentationKinds(assetKinds, componentKinds); }
    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    AssetDatabase db{HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds};
};

TEST_F(ShippedLooks, EverySurvivorTypeHasItsOwnMaterialAndTheFirstEntryWins) {
    auto* looks = db.Load<InjuredStorage>("catalogues/survivor_looks.json");
    const char* files[] = {"alpha", "beta", "gamma", "delta", "theta"};
    for (int type = 0; type < 5; ++type) {
        Material* m = looks->GetConcreteMaterial(static_cast<InjuredType>(type));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->AssetPath(), std::string("materials/survivor_") + files[type] + ".json");
    }
    InjuredStorage doubled;
    Material first, second;
    doubled.injuredUnits = {{InjuredType::Beta, &first}, {InjuredType::Beta, &second}};
    EXPECT_EQ(doubled.GetConcreteMaterial(InjuredType::Beta), &first);
    EXPECT_EQ(doubled.GetConcreteMaterial(InjuredType::Gamma), nullptr);
}

TEST_F(ShippedLooks, TheSeatedFigureDressesAsTheLeavingSurvivor) {
    auto* looks = db.Load<InjuredStorage>("catalogues/survivor_looks.json");
    Scene scene;
    GameObject* figure = scene.CreateObject("Seated");
    auto* renderer = figure->AddComponent<SkinnedMesh>();
    auto* siting = figure->AddComponent<InjuredSitingController>();
    siting->injuredStorageSO = looks;
    siting->injuredRenderer = renderer;
    Injured survivor(InjuredType::Delta, 0, true);
    siting->Init(survivor);
    EXPECT_EQ(renderer->SharedMaterial(), looks->GetConcreteMaterial(InjuredType::Delta));
    InjuredStorage empty;
    siting->injuredStorageSO = &empty;
    siting->Init(survivor);
    EXPECT_EQ(renderer->SharedMaterial(), looks->GetConcreteMaterial(InjuredType::Delta)) << "left as it was";
}

TEST_F(ShippedLooks, TheSurvivorTemplateWiresItsPresentation) {
    Scene scene;
    GameObject* survivor = Instantiate(scene, *db.Load<Prefab>("prefabs/survivor.json"));
    auto* driver = survivor->GetComponent<InjuredAnimationController>();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->injuredAnimator.Get(), survivor->GetComponent<Animator>());
    EXPECT_TRUE(driver->leftStep && driver->rightStep);
    auto* tools = survivor->GetComponent<InjuredSelectItem>();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->toolTransforms.size(), 5u);
    for (const ToolTransform& t : tools->toolTransforms) EXPECT_TRUE(t.ToolObject);
    auto* backpack = survivor->GetComponent<BackpackController>();
    ASSERT_NE(backpack, nullptr);
    ASSERT_EQ(backpack->backpackCells.size(), 6u);
    for (const Ref<BackpackCell>& cell : backpack->backpackCells) {
        ASSERT_TRUE(cell);
        for (const CellUnit& unit : cell->cellUnits) EXPECT_TRUE(unit.GetResModel);
    }
}

}  // namespace
}  // namespace hl::game
