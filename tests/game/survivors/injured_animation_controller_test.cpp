// The survivor's animation driver: playback speed by skill level, triggers, and the clip calls
// it relays to the survivor controller and the footprints.
#include "game/survivors/InjuredAnimationController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/Scene.h"
#include "game/core/GameStorage.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/InjuredWorkReceiver.h"
#include "game/survivors/RandomAnimationSelector.h"
#include "game/survivors/StepController.h"
#include "tests/game/player/FakeKeyValueStore.h"
#include "tests/support/Frame.h"

namespace hl::game {
namespace {

// Tests the driver that sits between a survivor's work and its animator, then the idle behaviour
// that asks for turns. The fixture wires the driver to a real animator running a small state
// machine built in code, with a call log in place of the survivor controller. Tests call the
// driver and read back speed and triggers, or step the scene so that clip events travel through
// the driver to the log or the footprint event. The turner tests use a scene of their own and
// count the triggers set.
struct WorkLog : InjuredWorkReceiver {
    std::vector<std::string> calls;
    void Raise() override { calls.push_back("Raise"); }
    void FinishOperation() override { calls.push_back("Finish"); }
};

// Sets one parameter of the configuration through its Fields list, as the loader would.
void SetParameter(GameStorage& storage, const std::string& wanted, float value) {
    // The assignment is compiled for float fields alone, since other types need not accept one. A
    // name that matches nothing changes nothing and reports nothing.
    auto inner = [&](const char* name, auto& field) {
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, float>)
            if (wanted == name) field = value;
    };
    // Goes one level down, into members that are classes, so each of those needs a Fields method
    // for this to compile. Floats held directly by the storage are not reached.
    auto outer = [&](const char*, auto& record) {
        if constexpr (std::is_class_v<std::remove_reference_t<decltype(record)>>) record.Fields(inner);
    };
    storage.Fields(outer);
}

const char* kTriggers[] = {"FinishOperation", "StartFeeling", "StartMining", "StartHunting",
                           "StartFoodExtraction", "StartCraft", "StartUnloading", "StartWarm",
                           "StartOperation"};

// Work states for each trigger with one stroke and a cycle end, a walk with two footfalls.
AnimatorController SurvivorAnimation() {
    AnimatorController c;
    c.defaultState = "Idle";
    c.floatParameters = {{"Speed", 0.0f}};
    for (const char* t : kTriggers) c.triggers.emplace_back(t);
    // Finish sits exactly at the end of the one-second work clip, so the tests also show that an
    // event on the loop point is not lost.
    c.clips = {{"idle", 2.0f, {}}, {"work", 1.0f, {{"Raise", 0.5f}, {"Finish", 1.0f}}}, {"walk", 0.8f, {{"FootL", 0.2f}, {"FootR", 0.6f}}}};
    c.states = {{"Idle", "idle", 1.0f, true, {}}, {"Work", "work", 1.0f, true, {}}, {"Walk", "walk", 1.0f, true, {}}};
    for (const char* t : kTriggers)
        if (std::string(t) != "FinishOperation") c.transitions.push_back({AnimatorTransition::kAnyState, "Work", t, false, {}});
    c.transitions.push_back({"Work", "Idle", "FinishOperation", false, {}});
    // Both comparisons are strict, so at exactly 0.1 neither transition applies and the current
    // state goes on.
    c.transitions.push_back({"Idle", "Walk", "", false, {{"Speed", "greater", 0.1f}}});
    c.transitions.push_back({"Walk", "Idle", "", false, {{"Speed", "less", 0.1f}}});
    c.Build();
    return c;
}

class InjuredAnimation : public ::testing::Test {
protected:
    // The survivor is created dormant and brought to life last, so its components start with their
    // references, feet and position already in place.
    void SetUp() override {
        storage.SetStore(&store);
        storage.LoadPlayer();
        GameObject* survivor = scene.CreateDormant("Survivor");
        // A quarter turn puts the feet's local z offsets on world x, where the footfall test looks
        // for them.
        survivor->transform().SetLocalEulerAngles({0, 90, 0});
        work = survivor->AddComponent<WorkLog>();
        animator = survivor->AddComponent<Animator>();
        animator->controller = &animation;
        driver = survivor->AddComponent<InjuredAnimationController>();
        driver->playerStorageSO = &storage;
        driver->gameStorageSO = &config;
        driver->injured = work;
        driver->injuredAnimator = animator;
        GameObject* left = scene.CreateDormant("FootL", survivor);
        left->transform().SetLocalPosition({0, 0, 0.3f});
        GameObject* right = scene.CreateDormant("FootR", survivor);
        right->transform().SetLocalPosition({0, 0, -0.3f});
        driver->leftStep = &left->transform();
        driver->rightStep = &right->transform();
        scene.SetRealtime(0);
        survivor->transform().SetLocalPosition({10, 0, 0});
        scene.Birth(survivor);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }
    void Level(TechnologyType type, int level) {
        for (int i = 0; i < level; ++i) storage.ConcretePlayer().GetPlayerTechnology(type).UpgradeTechnology();
    }
    std::vector<std::string> SetTriggers() const {
        std::vector<std::string> out;
        for (const char* t : kTriggers)
            if (animator->IsTriggerSet(t)) out.emplace_back(t);
        return out;
    }

    // Declaration order matters: members are destroyed in reverse, so the store outlives the
    // storage that uses it, and the state machine outlives the scene whose animator points to it.
    testing::FakeKeyValueStore store;
    PlayerStorage storage;
    GameStorage config;
    AnimatorController animation = SurvivorAnimation();
    Scene scene;
    AnimationSystem system{scene};
    WorkLog* work = nullptr;
    Animator* animator = nullptr;
    InjuredAnimationController* driver = nullptr;
};

struct ToolCase {
    ToolType tool;
    const char* trigger;
    float speed;
};

TEST_F(InjuredAnimation, PlaybackSpeedFollowsTheSkillOfEachKindOfWork) {
    // Each level adds its bonus to a base of 1: two harvesting levels give 1 + 2 x 0.25 = 1.5 for
    // axe, pick and knife, and three crafting levels give 1 + 3 x 0.1 = 1.3 for the hammer.
    SetParameter(config, "InjuredAdditionalHarvestingSpeed", 0.25f);
    SetParameter(config, "InjuredAdditionalConstructionSpeed", 0.1f);
    Level(TechnologyType::HarvestingSpeed, 2);
    Level(TechnologyType::CraftingSpeed, 3);
    const ToolCase cases[] = {
        {ToolType::Axe, "StartFeeling", 1.5f},
        {ToolType::Pick, "StartMining", 1.5f},
        {ToolType::Knife, "StartFoodExtraction", 1.5f},
        {ToolType::Hammer, "StartCraft", 1.3f},
        {ToolType::Spear, "StartHunting", 1.0f},
        {ToolType::Unload, "StartUnloading", 1.0f},
        {ToolType::Warm, "StartWarm", 1.0f},
        {ToolType::Operation, "StartOperation", 1.0f},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.trigger);
        // A speed no case expects shows that StartOperation writes it even where the answer is
        // 1.0. Triggers are cleared by hand because no frame runs here to consume them.
        animator->speed = 7.0f;
        for (const char* t : kTriggers) animator->ResetTrigger(t);
        driver->StartOperation(c.tool);
        EXPECT_FLOAT_EQ(animator->speed, c.speed);
        EXPECT_EQ(SetTriggers(), (std::vector<std::string>{c.trigger}));
    }
}

TEST_F(InjuredAnimation, WithoutSkillsEveryWorkPlaysAtNormalSpeed) {
    for (ToolType tool : {ToolType::Axe, ToolType::Pick, ToolType::Knife, ToolType::Hammer}) {
        driver->StartOperation(tool);
        EXPECT_FLOAT_EQ(animator->speed, 1.0f);
    }
}

TEST_F(InjuredAnimation, NoToolChangesNeitherSpeedNorTriggers) {
    animator->speed = 1.7f;
    driver->StartOperation(ToolType::None);
    EXPECT_FLOAT_EQ(animator->speed, 1.7f);
    EXPECT_TRUE(SetTriggers().empty());
}

TEST_F(InjuredAnimation, StoppingResetsTheSpeedAndAsksToFinishAndClearingForgetsIt) {
    Level(TechnologyType::HarvestingSpeed, 4);
    driver->StartOperation(ToolType::Axe);
    driver->StopOperation();
    EXPECT_FLOAT_EQ(animator->speed, 1.0f);
    EXPECT_TRUE(animator->IsTriggerSet("FinishOperation"));
    // Clearing withdraws the pending finish alone. StartFeeling is still set because no frame has
    // run since the work began.
    driver->ClearResert();
    EXPECT_FALSE(animator->IsTriggerSet("FinishOperation"));
    EXPECT_TRUE(animator->IsTriggerSet("StartFeeling"));
}

TEST_F(InjuredAnimation, WorkStrokesAndCycleEndsReachTheSurvivor) {
    Frames(1);
    driver->StartOperation(ToolType::Hammer);
    Frames(2 * 60);  // two cycles of one second
    EXPECT_EQ(work->calls, (std::vector<std::string>{"Raise", "Finish", "Raise", "Finish"}));
}

TEST_F(InjuredAnimation, SpeedIsDampedOverTheFrameTime) {
    Frames(1);
    driver->SetSpeed(2.0f);
    // With a time constant of 0.1 s, one frame of 1/60 s covers 1 - e^(-1/6), about 15% of the
    // way, so Speed reaches about 0.31 of the 2.0 asked for.
    EXPECT_NEAR(animator->GetFloat("Speed"), 2.0f * (1.0f - std::exp(-kFrame / 0.1f)), 1e-5f);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        driver->StopMove();
    }
    EXPECT_LT(animator->GetFloat("Speed"), 0.01f);
}

TEST_F(InjuredAnimation, FootfallsReportTheFootAndTheSurvivorsFacing) {
    std::vector<Vec3> prints;
    // The event belongs to the class, not to this scene, and the handler refers to a local. It is
    // therefore removed before the ASSERT below, which could leave the test early.
    StepController::ShowStepAction.SubscribeFn(this, [&](Vec3 p, Quat r) {
        prints.push_back(p);
        EXPECT_NEAR(EulerFromQuat(r).y, 90.0f, 1e-3f);
    });
    Frames(1);
    for (int i = 0; i < 48; ++i) {  // one walk cycle of 0.8 s
        // Asked again each frame because Speed is damped. The first call already reaches about
        // 0.46, above the 0.1 that starts the walk.
        driver->SetSpeed(3.0f);
        Frames(1);
    }
    StepController::ShowStepAction.UnsubscribeFn(this);
    ASSERT_EQ(prints.size(), 2u);
    // Turned to face +x, the feet's local z offsets point along world x.
    EXPECT_NEAR(prints[0].x, 10.0f + 0.3f, 1e-3f);
    EXPECT_NEAR(prints[1].x, 10.0f - 0.3f, 1e-3f);
}

TEST_F(InjuredAnimation, FootfallsWithoutListenersAndCallsWithoutASurvivorAreHarmless) {
    // The log stays on the object but the driver no longer points to it, so an entry would mean a
    // call took another route.
    driver->injured = nullptr;
    driver->Raise();
    driver->Finish();
    driver->FootL();
    EXPECT_TRUE(work->calls.empty());
}

// ---- the idle turner --------------------------------------------------------------------------

AnimatorController IdleWithTurner(float probability, float every) {
    AnimatorController c;
    c.defaultState = "Idle";
    c.triggers = {"TurnLeft", "TurnRight"};
    c.clips = {{"idle", 2.0f, {}}};
    c.states = {{"Idle", "idle", 1.0f, true, {{"RandomAnimationSelector", {{"turnProbability", probability}, {"turnTime", every}}, {}, {}}}}};
    c.Build();
    return c;
}

struct TurnCount {
    int left = 0, right = 0, firstFrame = -1;
};

TurnCount CountTurns(const AnimatorController& controller, int frames, std::uint32_t seed = 7) {
    StateBehaviourRegistry kinds;
    kinds.Add<RandomAnimationSelector>("RandomAnimationSelector");
    // The fixed seed makes the draws, and so the counts, the same on each run.
    Scene scene(seed);
    AnimationSystem system(scene, &kinds);
    auto* animator = scene.CreateObject("Figure")->AddComponent<Animator>();
    animator->controller = &controller;
    TurnCount count;
    for (int i = 1; i <= frames; ++i) {
        scene.Step(kFrame);
        // Nothing in this controller takes the triggers up, so each one set is one turn asked for.
        for (auto [name, counter] : {std::pair{"TurnLeft", &count.left}, std::pair{"TurnRight", &count.right}}) {
            if (animator->IsTriggerSet(name)) {
                ++*counter;
                if (count.firstFrame < 0) count.firstFrame = i;
                // Without this reset one turn would be counted again on each later frame.
                animator->ResetTrigger(name);
            }
        }
    }
    return count;
}

TEST(RandomAnimationSelector, TurnsOnlyAtTheEndOfEachPeriodAndWithItsProbability) {
    AnimatorController always = IdleWithTurner(1.0f, 1.0f);
    // The timer sums float frame times, so a period of 60 frames may close on the 61st.
    TurnCount every = CountTurns(always, 10 * 60 + 30);
    // 630 frames leave room for ten periods whether each takes 60 frames (600 in all) or 61 (610),
    // while an eleventh would need at least 660.
    EXPECT_EQ(every.left + every.right, 10);
    EXPECT_GE(every.firstFrame, 60);
    EXPECT_LE(every.firstFrame, 61);
    AnimatorController never = IdleWithTurner(0.0f, 1.0f);
    TurnCount none = CountTurns(never, 10 * 60);
    EXPECT_EQ(none.left + none.right, 0);
}

TEST(RandomAnimationSelector, WithTheDefaultsTurnsAboutOnceEveryTwentyFiveSecondsEitherWay) {
    AnimatorController defaults = IdleWithTurner(0.2f, 5.0f);
    TurnCount turns = CountTurns(defaults, 2500 * 60);  // 500 draws, about 100 turns
    // The standard deviation of 500 draws at 0.2 is about 9 turns, so both limits lie more than
    // three of them away from 100.
    EXPECT_GT(turns.left + turns.right, 70);
    EXPECT_LT(turns.left + turns.right, 130);
    EXPECT_GT(turns.left, 30);
    EXPECT_GT(turns.right, 30);
}

}  // namespace
}  // namespace hl::game
