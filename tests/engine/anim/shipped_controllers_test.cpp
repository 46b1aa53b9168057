// The controllers the game ships (data/animation): they load, and they pace the work, the walks
// and the resource nodes the way the game's components expect.
#include "engine/assets/LoadError.h"
#include "tests/engine/anim/AnimFixture.h"
#include "tests/engine/anim/ControllerFileReader.h"

namespace hl::testing {
namespace {

using Frames_ = std::vector<std::int64_t>;

// Stands in for the game's idle turner so that its entry can be checked here; it does nothing.
struct TurnerStandIn : StateBehaviour {
    float turnProbability = -1.0f;
    float turnTime = -1.0f;
    template <class V>
    void Fields(V& v) {
        v("turnProbability", turnProbability);
        v("turnTime", turnTime);
    }
};

// And for the game's resting-pose chooser, by the numbers the file gives it.
struct PoseChooserStandIn : StateBehaviour {
    float minPoseTime = -1.0f, maxPoseTime = -1.0f;
    float sitWeight = -1.0f, stretchWeight = -1.0f, talkWeight = -1.0f, warmWeight = -1.0f, talkReach = -1.0f;
    template <class V>
    void Fields(V& v) {
        v("minPoseTime", minPoseTime);
        v("maxPoseTime", maxPoseTime);
        v("sitWeight", sitWeight);
        v("stretchWeight", stretchWeight);
        v("talkWeight", talkWeight);
        v("warmWeight", warmWeight);
        v("talkReach", talkReach);
    }
};

AnimatorController LoadShipped(const std::string& name) {
    AnimatorController controller;
    LoadControllerFile(std::string(HEARTHLINE_SOURCE_DATA_DIR) + "/animation/" + name, "animation/" + name, controller);
    return controller;
}

class ShippedControllers : public AnimFixture {
protected:
    ShippedControllers() {
        kinds.Add<TurnerStandIn>("RandomAnimationSelector");
        kinds.Add<PoseChooserStandIn>("IdlePoseSelector");
    }

    // A damped "Speed" update per frame, as the figures' drivers do it (0.1 s damping).
    void WalkFrames(Animator* animator, float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            animator->SetFloat("Speed", speed, 0.1f, kFrame);
            Frames(1);
        }
    }
};

TEST_F(ShippedControllers, EachLoadsBuildsAndFindsItsBehaviourKinds) {
    for (const char* name : {"survivor.json", "beast.json", "resource_node.json"}) {
        SCOPED_TRACE(name);
        AnimatorController controller;
        ASSERT_NO_THROW(controller = LoadShipped(name));
        EXPECT_TRUE(controller.IsBuilt());
        EXPECT_NO_THROW(controller.CheckBehaviours(kinds));
    }
    AnimatorController survivor = LoadShipped("survivor.json");
    auto turner =
        kinds.Create(survivor.states[static_cast<std::size_t>(survivor.StateIndex("Idle"))].behaviours.at(0), "");
    EXPECT_FLOAT_EQ(dynamic_cast<TurnerStandIn&>(*turner).turnProbability, 0.2f);
    EXPECT_FLOAT_EQ(dynamic_cast<TurnerStandIn&>(*turner).turnTime, 5.0f);
}

TEST_F(ShippedControllers, ABrokenFileNamesItselfAndThePlace) {
    AnimatorController controller;
    try {
        LoadControllerFile(std::string(HEARTHLINE_TEST_DATA_DIR) + "/anim/unknown_transition_target.json",
                           "anim/unknown_transition_target.json", controller);
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {  // loaded, a bad controller is the loaders' one kind of error
        EXPECT_EQ(std::string(e.what()),
                  "anim/unknown_transition_target.json: /fields/transitions/1/to: no state named \"Run\"");
        EXPECT_EQ(e.File(), "anim/unknown_transition_target.json");
        EXPECT_EQ(e.Where(), "/fields/transitions/1/to");
    }
}

struct WorkCase {
    const char* trigger;
    const char* state;
};

void PrintTo(const WorkCase& c, std::ostream* out) { *out << c.trigger; }

class SurvivorWork : public ShippedControllers, public ::testing::WithParamInterface<WorkCase> {};

// The work cycle as the survivor drives it: start, go on at every cycle end, stop after the
// third. One stroke per cycle, the end of the cycle last, a stroke of about a second, and the
// stop leaves for Idle at the very end of the third cycle.
TEST_P(SurvivorWork, EachWorkTriggerPlaysAStrokeAndAnEndPerCycle) {
    AnimatorController controller = LoadShipped("survivor.json");
    Figure f = Spawn(controller);
    int finished = 0;
    f.log->onEvent = [&](const std::string& name) {
        if (name == "Finish") f.animator->SetTrigger(++finished < 3 ? GetParam().trigger : "FinishOperation");
    };
    f.animator->SetTrigger(GetParam().trigger);
    Frames(1);
    ASSERT_EQ(f.animator->CurrentStateName(), GetParam().state);

    Frames(300);

    Frames_ raise = f.log->FramesOf("Raise"), finish = f.log->FramesOf("Finish");
    ASSERT_EQ(raise.size(), 3u);
    ASSERT_EQ(finish.size(), 3u);
    const std::int64_t period = finish[1] - finish[0];
    EXPECT_GE(period, 30);
    EXPECT_LE(period, 90);
    EXPECT_EQ(finish[2] - finish[1], period);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_LT(raise[k], finish[k]);
        if (k > 0) {
            EXPECT_GT(raise[k], finish[k - 1]);
        }
    }
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
}

INSTANTIATE_TEST_SUITE_P(Tools, SurvivorWork,
                         ::testing::Values(WorkCase{"StartFeeling", "Felling"}, WorkCase{"StartMining", "Mining"},
                                           WorkCase{"StartHunting", "Hunting"},
                                           WorkCase{"StartFoodExtraction", "FoodExtraction"},
                                           WorkCase{"StartCraft", "Craft"}, WorkCase{"StartUnloading", "Unloading"}));

// A harvesting bonus is a playback speed; strokes come that much more often.
TEST_F(ShippedControllers, AFasterPlaybackShortensTheAxeCycle) {
    AnimatorController controller = LoadShipped("survivor.json");
    Figure f = Spawn(controller);
    f.animator->speed = 1.5f;
    f.animator->SetTrigger("StartFeeling");

    Frames(200);

    Frames_ finish = f.log->FramesOf("Finish");
    ASSERT_GE(finish.size(), 3u);
    EXPECT_EQ(finish[1] - finish[0], 40);  // one second at speed 1
}

// The construction clip goes on cycling by itself until it is stopped.
TEST_F(ShippedControllers, TheHammerKeepsCyclingUntilFinishOperation) {
    AnimatorController controller = LoadShipped("survivor.json");
    Figure f = Spawn(controller);
    f.animator->SetTrigger("StartCraft");
    Frames(60 * 5);
    EXPECT_EQ(f.animator->CurrentStateName(), "Craft");
    EXPECT_GE(f.log->FramesOf("Raise").size(), 5u);

    f.animator->SetTrigger("FinishOperation");
    Frames(1);
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
}

// Smelting and forging are timed by the progress display, not by strokes: the operation loop turns
// nothing and ends no cycle until the unloading that takes the product out begins.
TEST_F(ShippedControllers, TheOperationLoopHasNoStrokesAndGivesWayToUnloading) {
    AnimatorController controller = LoadShipped("survivor.json");
    Figure f = Spawn(controller);
    f.animator->SetTrigger("StartOperation");
    Frames(60 * 6);
    EXPECT_EQ(f.animator->CurrentStateName(), "Operation");
    EXPECT_TRUE(f.log->fired.empty());

    f.animator->SetTrigger("StartUnloading");
    Frames(30);
    EXPECT_EQ(f.animator->CurrentStateName(), "Unloading");
    EXPECT_EQ(f.log->FramesOf("Raise").size(), 1u);
}

TEST_F(ShippedControllers, WarmingStartsOnItsTriggerAndEndsOnFinishOperation) {
    AnimatorController controller = LoadShipped("survivor.json");
    Figure f = Spawn(controller);
    f.animator->SetTrigger("StartWarm");
    Frames(1);
    EXPECT_EQ(f.animator->CurrentStateName(), "Warm");
    f.animator->SetTrigger("FinishOperation");
    Frames(1);
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
}

// Walking starts from the frozen start pose, footfalls alternate, and the figure settles back to
// Idle soon after its speed falls to 0; carrying switches to the carrying walk.
TEST_F(ShippedControllers, TheSurvivorWalksWithAlternatingFootfallsAndStopsToIdle) {
    AnimatorController controller = LoadShipped("survivor.json");
    Figure f = Spawn(controller);
    EXPECT_EQ(f.animator->CurrentStateName(), "Frozen");

    WalkFrames(f.animator, 5.0f, 120);
    EXPECT_EQ(f.animator->CurrentStateName(), "Walk");
    std::vector<std::string> feet;
    for (const Fired& e : f.log->fired) feet.push_back(e.name);
    ASSERT_GE(feet.size(), 4u);
    for (std::size_t i = 0; i < feet.size(); ++i) EXPECT_EQ(feet[i], i % 2 == 0 ? "FootL" : "FootR") << i;

    f.animator->SetFloat("Carry", 1.0f);
    WalkFrames(f.animator, 5.0f, 1);
    EXPECT_EQ(f.animator->CurrentStateName(), "CarryWalk");

    WalkFrames(f.animator, 0.0f, 30);
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
}

// The arrival at work: the walk speed is still dying down when the work starts, and must not
// pull the figure out of its work.
TEST_F(ShippedControllers, WorkStartedWhileTheWalkSpeedFallsStaysAtWork) {
    AnimatorController controller = LoadShipped("survivor.json");
    Figure f = Spawn(controller);
    WalkFrames(f.animator, 5.0f, 60);
    f.animator->SetTrigger("StartFeeling");

    WalkFrames(f.animator, 0.0f, 70);

    EXPECT_EQ(f.animator->CurrentStateName(), "Felling");
    EXPECT_EQ(f.log->FramesOf("Raise").size(), 1u);
}

TEST_F(ShippedControllers, AnIdleSurvivorTurnsOnTheTurnTriggersAndComesBack) {
    AnimatorController controller = LoadShipped("survivor.json");
    Figure f = Spawn(controller);
    f.animator->SetTrigger("StartWarm");
    Frames(1);
    f.animator->SetTrigger("FinishOperation");
    Frames(1);
    ASSERT_EQ(f.animator->CurrentStateName(), "Idle");

    for (const char* turn : {"TurnLeft", "TurnRight"}) {
        f.animator->SetTrigger(turn);
        Frames(1);
        EXPECT_EQ(f.animator->CurrentStateName(), turn);
        Frames(60);
        EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
    }
}

TEST_F(ShippedControllers, TheBeastWalksWithAlternatingFootfallsWhileItHasSpeed) {
    AnimatorController controller = LoadShipped("beast.json");
    Figure f = Spawn(controller);

    WalkFrames(f.animator, 2.0f, 60 * 3);

    EXPECT_EQ(f.animator->CurrentStateName(), "Walk");
    Frames_ left = f.log->FramesOf("FootL"), right = f.log->FramesOf("FootR");
    ASSERT_GE(left.size(), 2u);
    ASSERT_GE(right.size(), 2u);
    EXPECT_LT(left[0], right[0]);
    EXPECT_LT(right[0], left[1]);

    WalkFrames(f.animator, 0.0f, 60);
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
}

TEST_F(ShippedControllers, AResourceNodeShakesEmptiesAndRestores) {
    AnimatorController controller = LoadShipped("resource_node.json");
    Figure f = Spawn(controller);
    struct Step {
        const char* trigger;  // nullptr: just wait
        int frames;
        const char* state;
    };
    for (Step s : {Step{"Raise", 1, "Shake"}, Step{nullptr, 30, "Idle"}, Step{"Raise", 10, "Shake"},
                   Step{"Raise", 20, "Shake"},   // a stroke while shaking shakes again
                   Step{"Empty", 120, "Empty"},  // an emptied node stays down
                   Step{"Restore", 1, "Restore"}, Step{nullptr, 60, "Idle"}}) {
        if (s.trigger) {
            EXPECT_TRUE(f.animator->SetTrigger(s.trigger));
        }
        Frames(s.frames);
        EXPECT_EQ(f.animator->CurrentStateName(), s.state) << (s.trigger ? s.trigger : "wait");
    }
}

}  // namespace
}  // namespace hl::testing
