// The shipped survivor template and look catalogue load, and the seated figure takes its look.
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Scene.h"
#include "game/player/Injured.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/survivors/InjuredController.h"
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

// The overhead display: a canvas of the survivor's own under the camp's interface, every part the
// controller names present, buttons big enough for a finger, and nothing shown before Init.
TEST_F(ShippedLooks, TheSurvivorTemplateCarriesItsOverheadDisplay) {
    Scene scene;
    GameObject* survivor = Instantiate(scene, *db.Load<Prefab>("prefabs/survivor.json"));
    auto* c = survivor->GetComponent<InjuredController>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->injuredUI && c->displayAnchor && c->snowflake && c->infoPanel && c->progressPanel);
    ASSERT_TRUE(c->progressFill && c->progressText && c->infoOk && c->smallOk);
    auto* canvas = c->injuredUI->gameObject().GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_LT(canvas->sortOrder, 0) << "the camp's panels lie over every survivor's display";
    for (Button* b : {c->infoOk.Get(), c->smallOk.Get()}) {
        const Vec2 size = b->gameObject().GetComponent<RectTransform>()->RectSize();
        EXPECT_GE(size.x, 96);
        EXPECT_GE(size.y, 96);
        EXPECT_EQ(&b->transform().Parent()->gameObject(), &c->infoPanel->gameObject());
    }
    for (const Ref<Transform>& part : {c->snowflake, c->infoPanel, c->progressPanel})
        EXPECT_FALSE(part->gameObject().ActiveSelf()) << part->gameObject().Name();
    EXPECT_EQ(c->injuredStorageSO, db.Load<InjuredStorage>("catalogues/survivor_looks.json"));
}

TEST_F(ShippedLooks, InitDressesEachSurvivorInTheLookOfItsTypeAndANewcomerInFrost) {
    auto* looks = db.Load<InjuredStorage>("catalogues/survivor_looks.json");
    Scene scene;
    for (InjuredType type : {InjuredType::Alpha, InjuredType::Gamma, InjuredType::Theta}) {
        GameObject* survivor = Instantiate(scene, *db.Load<Prefab>("prefabs/survivor.json"));
        auto* c = survivor->GetComponent<InjuredController>();
        const bool newcomer = type == InjuredType::Gamma;
        c->Init(std::make_shared<Injured>(type, 0, !newcomer));
        ASSERT_TRUE(c->injuredRenderer);
        EXPECT_EQ(c->injuredRenderer.Get(), survivor->Find("Body/Figure")->GetComponent<SkinnedMesh>());
        ASSERT_NE(looks->frozenMaterial, nullptr);
        EXPECT_EQ(c->injuredRenderer->SharedMaterial(), newcomer ? looks->frozenMaterial : looks->GetConcreteMaterial(type));
        EXPECT_EQ(c->infoPanel->gameObject().ActiveSelf(), newcomer) << "only a newcomer waits to be taken in";
    }
}

}  // namespace
}  // namespace hl::game
