// The footprint pools: built at game start in the biome's colours, reused in creation order, and
// faded out by the shipped footprint templates.
#include "game/survivors/StepController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSettings.h"
#include "game/survivors/Step.h"
#include "game/world/BiomeStorage.h"
#include "tests/game/survivors/PresentationKinds.h"
#include "tests/support/Frame.h"

namespace hl::game {
namespace {

// Loads the shipped biome and footprint data, builds a controller's pools through the game start
// event, and lets tests step the scene through the fades. Each test calls Build first; until then
// controller is null and fade is 0.
class FootprintPool : public ::testing::Test {
protected:
    // The database member already exists when this body runs, but it loads nothing until Build, by
    // which time the kinds must be registered.
    FootprintPool() { testing::RegisterPresentationKinds(assetKinds, componentKinds); }
    // The biome is a static setting that outlives the fixture, so it is put back for the tests
    // that follow.
    void TearDown() override { GameSettings::WorldBiome = BiomeType::None; }

    // The count must be at least 1, because the fade time is read from the first footprint.
    void Build(int count, BiomeType biome = BiomeType::Winter) {
        GameSettings::WorldBiome = biome;
        GameObject* root = scene.CreateObject("Steps");
        controller = root->AddComponent<StepController>();
        controller->biomeStorageSO = db.Load<BiomeStorage>("catalogues/biomes.json");
        controller->stepPrefab = db.Load<Prefab>("prefabs/footprint.json");
        controller->beastStepPrefab = db.Load<Prefab>("prefabs/footprint_beast.json");
        controller->stepsContainer = &root->transform();
        controller->startingStepsCount = count;
        controller->startingBeastStepsCount = 1;
        // The pools are built in answer to this event, so the biome, prefabs, container and counts
        // have to be set before it.
        GameManagerEvents::GameStartAction.Raise();
        fade = controller->Steps().at(0)->timeToShowStep;
    }
    // Steps whole frames at 60 to the second, rounded to the nearest: 0.1 seconds is 6 frames.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) scene.Step(kFrame);
    }
    static Color ShownColor(const Step& step) { return step.stepRenderer->DrawMaterial()->color; }
    static bool Visible(const Step& step) { return step.stepRenderer->gameObject().ActiveSelf(); }

    // Order matters: the database is constructed from both kind registries and the tween manager
    // from the scene, so each comes after what it uses and is destroyed before it.
    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    AssetDatabase db{HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds};
    Scene scene;
    TweenManager tweens{scene};
    StepController* controller = nullptr;
    float fade = 0;
};

TEST_F(FootprintPool, GameStartBuildsHiddenFreeFootprintsInTheBiomesColours) {
    for (BiomeType biome : {BiomeType::Winter, BiomeType::Western, BiomeType::Grase}) {
        SCOPED_TRACE(static_cast<int>(biome));
        Build(3, biome);
        const Biome* look = db.Load<BiomeStorage>("catalogues/biomes.json")->GetConcreteBiome(biome);
        ASSERT_NE(look, nullptr);
        // Compares addresses, so it also relies on a second load of the catalogue giving the same
        // object the controller holds.
        EXPECT_EQ(controller->ConcreteBiome(), look);
        ASSERT_EQ(controller->Steps().size(), 3u);
        EXPECT_EQ(controller->BeastSteps().size(), 1u);
        for (const Ref<Step>& step : controller->Steps()) {
            EXPECT_TRUE(step->IsFree());
            EXPECT_FALSE(Visible(*step));
            EXPECT_EQ(step->StartColor(), look->StatStepColor);
            EXPECT_EQ(step->EndColor(), look->EndStepColor);
            EXPECT_EQ(step->gameObject().transform().Parent(), &controller->transform());
        }
        StepController::ShowStepAction.Raise({1, 0, 1}, IdentityQuat());
        EXPECT_EQ(ShownColor(*controller->Steps()[0]), look->StatStepColor);
        // Removed at once, because the events are static: a controller left from this round would
        // also hear the next round's game start and footfalls.
        scene.DestroyImmediate(&controller->gameObject());
    }
}

TEST_F(FootprintPool, AnExhaustedPoolDropsFootfallsAndAFadedFootprintIsReusedFirst) {
    Build(2);
    const auto& steps = controller->Steps();
    StepController::ShowStepAction.Raise({1, 0, 0}, IdentityQuat());
    EXPECT_EQ(controller->ConcreteStep(), steps[0].Get());
    StepController::ShowStepAction.Raise({2, 0, 0}, IdentityQuat());
    EXPECT_EQ(controller->ConcreteStep(), steps[1].Get());
    // Both footprints are still fading. The footfall is dropped and neither is taken back early,
    // which the unchanged positions below confirm.
    StepController::ShowStepAction.Raise({3, 0, 0}, IdentityQuat());
    EXPECT_EQ(controller->ConcreteStep(), nullptr) << "no footprint left for the third footfall";
    EXPECT_EQ(steps[0]->transform().Position(), (Vec3{1, 0, 0}));
    EXPECT_EQ(steps[1]->transform().Position(), (Vec3{2, 0, 0}));

    // Both were shown in the same frame, so both are free after this, and the next footfall takes
    // the one created first.
    Seconds(fade + 0.1f);
    EXPECT_TRUE(steps[0]->IsFree());
    EXPECT_FALSE(Visible(*steps[0]));
    EXPECT_EQ(ShownColor(*steps[0]), steps[0]->EndColor());
    StepController::ShowStepAction.Raise({4, 0, 4}, QuatFromEuler({0, 30, 0}));
    EXPECT_EQ(controller->ConcreteStep(), steps[0].Get());
    EXPECT_EQ(steps[0]->transform().Position(), (Vec3{4, 0, 4}));
    EXPECT_NEAR(steps[0]->transform().EulerAngles().y, 30.0f, 1e-3f);
    EXPECT_TRUE(Visible(*steps[0]));
    EXPECT_EQ(ShownColor(*steps[0]), steps[0]->StartColor()) << "the fade starts over";
}

TEST_F(FootprintPool, AFootprintFadesTowardTheEndColourAndHidesWhenTheFadeEnds) {
    Build(1);
    Step& step = *controller->Steps()[0];
    StepController::ShowStepAction.Raise({0, 0, 0}, IdentityQuat());
    Seconds(fade / 2);
    Color midway = ShownColor(step);
    EXPECT_NE(midway, step.StartColor());
    EXPECT_NE(midway, step.EndColor());
    EXPECT_FALSE(step.IsFree());
    EXPECT_TRUE(Visible(step));
    // The two extra frames make up for rounding each half to whole frames, so the fade has surely
    // ended.
    Seconds(fade / 2 + 2 * kFrame);
    EXPECT_TRUE(step.IsFree());
    EXPECT_FALSE(Visible(step));
}

TEST_F(FootprintPool, ShowingAFootprintAgainRestartsItsFade) {
    Build(1);
    Step& step = *controller->Steps()[0];
    // Called on the footprint itself, since the pool does not hand out one that is still in use.
    step.ShowStep({0, 0, 0}, IdentityQuat());
    Seconds(fade * 0.75f);
    step.ShowStep({5, 0, 0}, IdentityQuat());
    EXPECT_EQ(ShownColor(step), step.StartColor());
    // The first showing is now 1.25 fades old and would have ended at 1.0, while the second is
    // only half way. A first fade left running would have freed the footprint by now.
    Seconds(fade * 0.5f);
    EXPECT_FALSE(step.IsFree()) << "the first showing's fade must not hide the second";
    Seconds(fade * 0.5f + 0.1f);
    EXPECT_TRUE(step.IsFree());
}

TEST_F(FootprintPool, TheBeastDrawsFromItsOwnPool) {
    Build(1);
    StepController::ShowBeastStepAction.Raise({7, 0, 7}, IdentityQuat());
    EXPECT_EQ(controller->ConcreteStep(), controller->BeastSteps()[0].Get());
    EXPECT_TRUE(controller->Steps()[0]->IsFree());
    // The beast's single footprint is in use. The footfall is dropped although an ordinary
    // footprint is free, so the pools do not lend to each other.
    StepController::ShowBeastStepAction.Raise({8, 0, 8}, IdentityQuat());
    EXPECT_EQ(controller->ConcreteStep(), nullptr);
    StepController::ShowStepAction.Raise({1, 0, 1}, IdentityQuat());
    EXPECT_EQ(controller->ConcreteStep(), controller->Steps()[0].Get());
}

TEST_F(FootprintPool, ADisabledControllerLeavesNoFootprints) {
    Build(1);
    // The pool was built while the controller was enabled, so a free footprint exists and stays
    // free only because the footfall is ignored.
    controller->SetEnabled(false);
    StepController::ShowStepAction.Raise({1, 0, 1}, IdentityQuat());
    EXPECT_TRUE(controller->Steps()[0]->IsFree());
}

}  // namespace
}  // namespace hl::game
