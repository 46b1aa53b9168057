// Triggers, exit times and float conditions: which state the animator is in, and when its new
// clip starts.
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimFixture.h"

namespace hl::testing {
namespace {

using AnimatorTransitions = AnimFixture;
using Frames_ = std::vector<std::int64_t>;

TEST_F(AnimatorTransitions, ATriggerStartsTheTargetClipFromItsBeginningAtTheNextStep) {
    AnimatorController controller = WorkController();
    Figure f = Spawn(controller);
    Frames(40);

    EXPECT_TRUE(f.animator->SetTrigger("StartWork"));
    EXPECT_TRUE(f.animator->IsTriggerSet("StartWork"));
    Frames(1);
    EXPECT_EQ(f.animator->CurrentStateName(), "Work");
    EXPECT_FALSE(f.animator->IsTriggerSet("StartWork"));  // taken up
    Frames(60);

    // Entered at frame 41, so the stroke half a second in lands on frame 41 + 29.
    EXPECT_EQ(f.log->FramesOf("Raise"), (Frames_{70}));
    EXPECT_EQ(f.log->FramesOf("Finish"), (Frames_{100}));
}

TEST_F(AnimatorTransitions, TriggeringTheCurrentStateRestartsItsClip) {
    AnimatorController controller = WorkController("Work");
    Figure f = Spawn(controller);
    Frames(40);  // two thirds into the first cycle: its stroke went by, its end has not come

    f.animator->SetTrigger("StartWork");
    Frames(80);

    EXPECT_EQ(f.log->FramesOf("Raise"), (Frames_{30, 70}));
    EXPECT_EQ(f.log->FramesOf("Finish"), (Frames_{100}));
}

// The work cycle of the game: at the end of each cycle the receiver either starts the work again
// or stops it. Restarting at the end must keep the period exact, and stopping must leave at that
// very moment, not a frame later.
TEST_F(AnimatorTransitions, RestartingOrStoppingInTheEndOfCycleHandlerHappensAtThatMoment) {
    AnimatorController controller = WorkController("Work");
    Figure f = Spawn(controller);
    f.animator->speed = 2.0f;
    int cycles = 0;
    f.log->onEvent = [&](const std::string& name) {
        if (name != "Finish") return;
        f.animator->SetTrigger(++cycles < 3 ? "StartWork" : "Stop");
    };

    Frames(120);

    EXPECT_EQ(f.log->FramesOf("Raise"), (Frames_{15, 45, 75}));
    EXPECT_EQ(f.log->FramesOf("Finish"), (Frames_{30, 60, 90}));
    EXPECT_EQ(f.log->FramesOf("IdleBegin"), (Frames_{90}));
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
}

// A trigger that no transition of the current state takes waits, and catches the next state that
// has one; resetting it first is how a caller avoids that.
TEST_F(AnimatorTransitions, AnUnusedTriggerStaysSetUntilResetOrTaken) {
    AnimatorController controller = WorkController();
    Figure f = Spawn(controller);
    f.animator->SetTrigger("Stop");  // Idle has no "Stop" transition
    Frames(10);
    EXPECT_TRUE(f.animator->IsTriggerSet("Stop"));

    f.animator->SetTrigger("StartWork");
    Frames(1);
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle") << "the waiting Stop took the figure straight out of Work";

    f.animator->SetTrigger("Stop");
    f.animator->ResetTrigger("Stop");
    f.animator->SetTrigger("StartWork");
    Frames(1);
    EXPECT_EQ(f.animator->CurrentStateName(), "Work");
}

TEST_F(AnimatorTransitions, UnknownParametersAreRefusedAndChangeNothing) {
    AnimatorController controller = WorkController();
    Figure f = Spawn(controller);

    EXPECT_FALSE(f.animator->SetTrigger("Jump"));
    EXPECT_FALSE(f.animator->ResetTrigger("Jump"));
    EXPECT_FALSE(f.animator->SetFloat("Speed", 1.0f));
    EXPECT_FLOAT_EQ(f.animator->GetFloat("Speed"), 0.0f);
    Frames(5);
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTransitions, ExitTimeLeavesAtTheClipsEndAndTheNextClipStartsInTheSameMoment) {
    AnimatorController c;
    c.defaultState = "Swing";
    c.clips = {{"swing", 0.5f, {{"SwingEnd", 0.5f}}},
               {"rest", 1.0f, {{"RestBegin", 0.0f}, {"RestMid", 0.5f}}},
               {"spin", 0.25f, {{"Spin", 0.0f}}}};
    c.states = {
        {"Swing", "swing", 1.0f, false, {}}, {"Rest", "rest", 1.0f, true, {}}, {"Spin", "spin", 1.0f, true, {}}};
    c.transitions = {{"Swing", "Rest", "", true, {}}, {"Rest", "Spin", "", true, {}}};
    c.Build();
    Figure f = Spawn(c);

    Frames(120);

    // A non-looping source leaves at its end; a looping one at the end of its first cycle.
    EXPECT_EQ(f.log->fired,
              (std::vector<Fired>{
                  {30, "SwingEnd"}, {30, "RestBegin"}, {60, "RestMid"}, {90, "Spin"}, {105, "Spin"}, {120, "Spin"}}));
}

// An exit time with a trigger waits at the end of a non-looping clip until the trigger comes.
TEST_F(AnimatorTransitions, AHeldClipLeavesByExitTimeOnlyOnceItsTriggerIsSet) {
    AnimatorController c;
    c.defaultState = "Fall";
    c.triggers = {"Restore"};
    c.clips = {{"fall", 0.5f, {}}, {"rise", 0.5f, {{"RiseBegin", 0.0f}}}};
    c.states = {{"Fall", "fall", 1.0f, false, {}}, {"Rise", "rise", 1.0f, false, {}}};
    c.transitions = {{"Fall", "Rise", "Restore", true, {}}};
    c.Build();
    Figure f = Spawn(c);
    f.animator->SetTrigger("Restore");  // set early: still has to wait for the fall to end

    Frames(29);
    EXPECT_EQ(f.animator->CurrentStateName(), "Fall");
    Frames(1);
    EXPECT_EQ(f.animator->CurrentStateName(), "Rise");
    EXPECT_EQ(f.log->FramesOf("RiseBegin"), (Frames_{30}));
}

TEST_F(AnimatorTransitions, FloatConditionsChooseBetweenIdleAndWalk) {
    AnimatorController c;
    c.defaultState = "Idle";
    c.floatParameters = {{"Speed", 0.0f}};
    c.clips = {{"idle", 1.0f, {}}, {"walk", 1.0f, {}}};
    c.states = {{"Idle", "idle", 1.0f, true, {}}, {"Walk", "walk", 1.0f, true, {}}};
    c.transitions = {{"Idle", "Walk", "", false, {{"Speed", "greater", 0.1f}}},
                     {"Walk", "Idle", "", false, {{"Speed", "less", 0.1f}}}};
    c.Build();
    Figure f = Spawn(c);

    struct Step {
        float speed;
        const char* state;
    };
    for (Step s :
         {Step{0.0f, "Idle"}, Step{0.1f, "Idle"}, Step{2.0f, "Walk"}, Step{0.1f, "Walk"}, Step{0.05f, "Idle"}}) {
        f.animator->SetFloat("Speed", s.speed);
        Frames(1);
        EXPECT_EQ(f.animator->CurrentStateName(), s.state) << "Speed " << s.speed;
    }
}

// A condition that keeps holding must not restart the state it leads to at every frame.
TEST_F(AnimatorTransitions, AConditionFromAnyStateDoesNotRestartTheStateItIsIn) {
    AnimatorController c;
    c.defaultState = "Stand";
    c.floatParameters = {{"Cold", 1.0f}};
    c.clips = {{"stand", 1.0f, {}}, {"shiver", 1.0f, {{"Shiver", 0.0f}}}};
    c.states = {{"Stand", "stand", 1.0f, true, {}}, {"Shiver", "shiver", 1.0f, true, {}}};
    c.transitions = {{AnimatorTransition::kAnyState, "Shiver", "", false, {{"Cold", "greater", 0.5f}}}};
    c.Build();
    Figure f = Spawn(c);

    Frames(90);

    EXPECT_EQ(f.log->FramesOf("Shiver"), (Frames_{1, 60}));  // entered once, then wraps normally
    EXPECT_NEAR(f.animator->NormalizedTime(), 1.5f, 1e-4f);
}

// A clip whose first event restarts it would hand over to itself forever without time passing;
// the animator gives up for that moment, says so once, and the frame ends.
TEST_F(AnimatorTransitions, ARestartLoopWithoutTimePassingEndsTheStepAndIsLogged) {
    AnimatorController c;
    c.defaultState = "Twitch";
    c.triggers = {"Again"};
    c.clips = {{"twitch", 1.0f, {{"Begin", 0.0f}}}};
    c.states = {{"Twitch", "twitch", 1.0f, true, {}}};
    c.transitions = {{AnimatorTransition::kAnyState, "Twitch", "Again", false, {}}};
    c.Build();
    Figure f = Spawn(c);
    f.log->onEvent = [&](const std::string&) { f.animator->SetTrigger("Again"); };
    std::vector<std::string> lines;
    auto previous = log::SetSink([&](std::string_view line) { lines.emplace_back(line); });

    Frames(3);
    log::SetSink(previous);

    EXPECT_LT(f.log->fired.size(), 100u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[anim]"), std::string::npos);
    EXPECT_NE(lines[0].find("Figure"), std::string::npos);
}

TEST_F(AnimatorTransitions, TransitionsAreTriedInListOrder) {
    AnimatorController c;
    c.defaultState = "A";
    c.triggers = {"Go"};
    c.clips = {{"clip", 1.0f, {}}};
    c.states = {{"A", "clip", 1.0f, true, {}}, {"B", "clip", 1.0f, true, {}}, {"C", "clip", 1.0f, true, {}}};
    c.transitions = {{AnimatorTransition::kAnyState, "C", "Go", false, {}}, {"A", "B", "Go", false, {}}};
    c.Build();
    Figure f = Spawn(c);

    f.animator->SetTrigger("Go");
    Frames(1);

    EXPECT_EQ(f.animator->CurrentStateName(), "C");
}

TEST_F(AnimatorTransitions, ANewControllerStartsAfreshFromItsDefaultState) {
    AnimatorController work = WorkController("Work");
    AnimatorController other = WorkController("Idle");
    Figure f = Spawn(work);
    Frames(40);
    f.animator->SetTrigger("Stop");

    f.animator->controller = &other;
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(f.animator->IsTriggerSet("Stop"));
    Frames(1);
    EXPECT_EQ(f.log->FramesOf("IdleBegin"), (Frames_{41}));
    EXPECT_NEAR(f.animator->StateTime(), kFrame, 1e-6f);
}

}  // namespace
}  // namespace hl::testing
