// The shipped survivor template and look catalogue load, and the seated figure takes its look.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Injured.h"
#include "game/survivors/InjuredController.h"
#include "game/survivors/InjuredSitingController.h"
#include "tests/game/survivors/PresentationKinds.h"

namespace hl::game {
namespace {

// Every test reads the data directory in the source tree. Members are initialised before the
// constructor body runs, so db is built over two registries that are still empty and the kinds are
// registered right after, before any test loads an asset. The registries are declared ahead of db,
// so they are also destroyed after it.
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
    // The position of a name in files has to match the number of its InjuredType. Type 2, for
    // example, must give the material at "materials/survivor_gamma.json". Reordering the enum or
    // the array alone fails here.
    for (int type = 0; type < 5; ++type) {
        Material* m = looks->GetConcreteMaterial(static_cast<InjuredType>(type));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->AssetPath(), std::string("materials/survivor_") + files[type] + ".json");
    }
    // A catalogue built by hand with two Beta entries shows what the shipped one should not
    // contain: the lookup stops at the first match, and a type without an entry gives null instead
    // of some other type's material.
    InjuredStorage doubled;
    Material first, second;
    doubled.injuredUnits = {{InjuredType::Beta, &first, "", {1, 1, 1}}, {InjuredType::Beta, &second, "", {1, 1, 1}}};
    EXPECT_EQ(doubled.GetConcreteMaterial(InjuredType::Beta), &first);
    EXPECT_EQ(doubled.GetConcreteMaterial(InjuredType::Gamma), nullptr);
}

TEST_F(ShippedLooks, TheSeatedFigureDressesAsTheLeavingSurvivor) {
    auto* looks = db.Load<InjuredStorage>("catalogues/survivor_looks.json");
    Scene scene;
    GameObject* figure = scene.CreateObject("Seated");
    auto* renderer = figure->AddComponent<SkinnedMesh>();
    // The controller gets its storage and renderer by hand here, so Init works without a prefab
    // and the only look it can apply comes from the catalogue loaded above.
    auto* siting = figure->AddComponent<InjuredSitingController>();
    siting->injuredStorageSO = looks;
    siting->injuredRenderer = renderer;
    Injured survivor(InjuredType::Delta, 0, true);
    siting->Init(survivor);
    EXPECT_EQ(renderer->SharedMaterial(), looks->GetConcreteMaterial(InjuredType::Delta));
    // The second Init finds no entry for the survivor, so the Delta material can only remain from
    // the first Init. A version that assigned the null lookup result would leave the figure
    // without a material and fail here.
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
    // The reference must resolve to the Animator on this very instance, not merely to some
    // animator.
    EXPECT_EQ(driver->injuredAnimator.Get(), survivor->GetComponent<Animator>());
    EXPECT_TRUE(driver->leftStep && driver->rightStep);
    auto* tools = survivor->GetComponent<InjuredSelectItem>();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->toolTransforms.size(), 5u);
    for (const ToolTransform& t : tools->toolTransforms) EXPECT_TRUE(t.ToolObject);
    auto* backpack = survivor->GetComponent<BackpackController>();
    ASSERT_NE(backpack, nullptr);
    // The count is asserted before the loop because a loop over an empty list would pass without
    // checking a single cell.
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
    // These are assertions, not expectations, because the lines below dereference the references
    // and a missing one must end the test first.
    ASSERT_TRUE(c->injuredUI && c->displayAnchor && c->snowflake && c->infoPanel && c->progressPanel);
    ASSERT_TRUE(c->progressFill && c->progressText && c->infoOk && c->smallOk);
    auto* canvas = c->injuredUI->gameObject().GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_LT(canvas->sortOrder, 0) << "the camp's panels lie over every survivor's display";
    for (Button* b : {c->infoOk.Get(), c->smallOk.Get()}) {
        const Vec2 size = b->gameObject().GetComponent<RectTransform>()->RectSize();
        EXPECT_GE(size.x, 96);
        EXPECT_GE(size.y, 96);
        // Both buttons must be direct children of the info panel. A button moved one level deeper,
        // or under the progress panel, fails here.
        EXPECT_EQ(&b->transform().Parent()->gameObject(), &c->infoPanel->gameObject());
    }
    // Init has not been called on this instance, so the inactive state must come from the template
    // itself.
    for (const Ref<Transform>& part : {c->snowflake, c->infoPanel, c->progressPanel})
        EXPECT_FALSE(part->gameObject().ActiveSelf()) << part->gameObject().Name();
    // This compares addresses, so it holds only if the template and a separate Load of the same
    // path end up with one shared catalogue object.
    EXPECT_EQ(c->injuredStorageSO, db.Load<InjuredStorage>("catalogues/survivor_looks.json"));
}

TEST_F(ShippedLooks, InitDressesEachSurvivorInTheLookOfItsTypeAndANewcomerInFrost) {
    auto* looks = db.Load<InjuredStorage>("catalogues/survivor_looks.json");
    Scene scene;
    for (InjuredType type : {InjuredType::Alpha, InjuredType::Gamma, InjuredType::Theta}) {
        GameObject* survivor = Instantiate(scene, *db.Load<Prefab>("prefabs/survivor.json"));
        auto* c = survivor->GetComponent<InjuredController>();
        // Gamma alone plays the newcomer, which is expressed by passing false as the third
        // argument of Injured. The other two types pass true.
        const bool newcomer = type == InjuredType::Gamma;
        c->Init(std::make_shared<Injured>(type, 0, !newcomer));
        ASSERT_TRUE(c->injuredRenderer);
        EXPECT_EQ(c->injuredRenderer.Get(), survivor->Find("Body/Figure")->GetComponent<SkinnedMesh>());
        ASSERT_NE(looks->frozenMaterial, nullptr);
        // Frost replaces only the material. The hat and the build checked below come from the
        // survivor's own type even for the newcomer, so the Gamma survivor wears frost with
        // Gamma's hat and Gamma's build.
        EXPECT_EQ(c->injuredRenderer->SharedMaterial(), newcomer ? looks->frozenMaterial : looks->GetConcreteMaterial(type));
        const InjuredUnit* look = looks->GetConcreteUnit(type);
        ASSERT_TRUE(c->injuredHat && c->injuredBuild);
        EXPECT_EQ(c->injuredHat->mesh, look->UnitHat);
        EXPECT_TRUE(c->injuredHat->visible);
        EXPECT_EQ(c->injuredBuild->LocalScale(), look->UnitBuild);
        EXPECT_EQ(c->infoPanel->gameObject().ActiveSelf(), newcomer) << "only a newcomer waits to be taken in";
    }
}

// What the renderer is handed for five survivors, one of each type: a coat colour, a hat and a
// build of each one's own, so they read apart at a glance and not by colour alone.
TEST_F(ShippedLooks, TheFiveLooksDifferInCoatHatAndBuildInWhatIsDrawn) {
    Scene scene;
    std::map<const GameObject*, int> typeOf;
    for (int type = 0; type < 5; ++type) {
        GameObject* survivor = Instantiate(scene, *db.Load<Prefab>("prefabs/survivor.json"));
        // Survivors stand 3 units apart along x, at 0, 3, 6, 9 and 12. The search below accepts a
        // draw within 1 unit of a survivor, so no draw can match two of them. Placing them closer
        // than 2 apart would lose that guarantee.
        survivor->transform().SetPosition({3.0f * static_cast<float>(type), 0, 0});
        survivor->GetComponent<InjuredController>()->Init(std::make_shared<Injured>(static_cast<InjuredType>(type), 0, true));
        typeOf[survivor] = type;
    }
    const MeshLibrary meshes = MeshLibrary::Load(db);
    SceneDrawList list(meshes);
    const SceneFrame& frame = list.Collect(scene);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(list.MissingMeshes().empty()) << list.MissingMeshes().front();

    struct Seen {
        Color coat;
        std::string hat;
        Vec3 build{0, 0, 0};
    };
    Seen seen[5];
    // Draws carry no link back to their object, so each one is assigned by position: the fourth
    // column of its world matrix is its translation, and the survivor within 1 unit of it is taken
    // as the owner. A draw near none of them is skipped.
    for (const MeshDraw& d : frame.meshes) {
        const GameObject* root = nullptr;
        for (const auto& [object, type] : typeOf)
            if (glm::distance(Vec3(d.world[3]), object->transform().Position()) < 1.0f) root = object;
        if (!root) continue;
        Seen& s = seen[typeOf[root]];
        if (d.meshName == "survivor") {
            s.coat = d.color;
            // The lengths of the first three matrix columns are the scale along each axis, and
            // rotation does not change them. A column of (0, 1.1, 0), for instance, gives 1.1.
            s.build = {glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])), glm::length(Vec3(d.world[2]))};
        } else if (d.meshName.starts_with("hat_")) {
            s.hat = d.meshName;
        }
    }
    for (int a = 0; a < 5; ++a) {
        EXPECT_FALSE(seen[a].hat.empty()) << "type " << a << " wears a hat";
        for (int b = a + 1; b < 5; ++b) {
            const Color& x = seen[a].coat;
            const Color& y = seen[b].coat;
            // The distance is taken over red, green and blue together. A difference of 0.2 in all
            // three gives about 0.35 and passes, while 0.2 in a single channel does not.
            EXPECT_GT(glm::distance(Vec3(x.r, x.g, x.b), Vec3(y.r, y.g, y.b)), 0.3f) << "coats of " << a << " and " << b;
            EXPECT_NE(seen[a].hat, seen[b].hat) << a << " and " << b;
            // One axis that differs enough is sufficient. Builds of (1, 1, 1) and (1, 1.05, 1)
            // differ by 0.05 and pass, but 0.02 on every axis fails, since the differences are not
            // added up.
            const Vec3 diff = glm::abs(seen[a].build - seen[b].build);
            EXPECT_GE(std::max({diff.x, diff.y, diff.z}), 0.04f) << "builds of " << a << " and " << b;
        }
    }
}

}  // namespace
}  // namespace hl::game
