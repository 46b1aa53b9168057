// An animator in a scene nobody sees leaves the clip time alone where only the pose reads it, and
// the system passes it by while it waits; the states it goes through and the events it fires must
// be those of the same animator in a drawn scene, frame for frame.
#include <string>
#include <vector>

#include "tests/engine/anim/AnimFixture.h"

namespace hl::testing {
namespace {

// A node of the camp: an idle loop and a walk that only show, a shake that fires a hit and goes
// back to idle at its end, a fall that holds.
AnimatorController NodeController() {
    AnimatorController c;
    c.defaultState = "Idle";
    c.floatParameters = {{"Speed", 0.0f}};
    c.triggers = {"Raise", "Empty"};
    c.clips = {{"idle", 1.0f, {}}, {"walk", 0.6f, {}}, {"shake", 0.4f, {{"Hit", 0.2f}}}, {"fall", 0.8f, {}}};
    c.states = {{"Idle", "idle", 1.0f, true, {}},
                {"Walk", "walk", 1.0f, true, {}},
                {"Shake", "shake", 1.0f, false, {}},
                {"Empty", "fall", 1.0f, false, {}}};
    c.transitions = {{AnimatorTransition::kAnyState, "Shake", "Raise", false, {}},
                     {AnimatorTransition::kAnyState, "Empty", "Empty", false, {}},
                     {"Shake", "Idle", "", true, {}},
                     {"Idle", "Walk", "", false, {{"Speed", "greater", 0.1f}}},
                     {"Walk", "Idle", "", false, {{"Speed", "less", 0.1f}}}};
    c.Build();
    return c;
}

struct Seen {
    std::vector<std::string> states;  // one a frame
    std::vector<Fired> fired;
    bool operator==(const Seen&) const = default;
};

// Plays the same story in a scene that is drawn or not: hits, a walk by damped speed, a swap to a
// controller with events, an animator switched off and on while it waits, a fall that holds.
Seen Play(bool drawn) {
    Scene scene;
    scene.SetDrawn(drawn);
    StateBehaviourRegistry kinds;
    AnimationSystem system(scene, &kinds);
    const AnimatorController node = NodeController();
    const AnimatorController work = WorkController();
    GameObject* object = scene.CreateObject("Node");
    auto* log = object->AddComponent<EventLog>();
    auto* animator = object->AddComponent<Animator>();
    animator->controller = &node;
    GameObject* other = scene.CreateObject("Other");
    auto* otherLog = other->AddComponent<EventLog>();
    auto* second = other->AddComponent<Animator>();
    second->controller = &node;

    Seen seen;
    for (int frame = 1; frame <= 420; ++frame) {
        if (frame == 30 || frame == 33) animator->SetTrigger("Raise");
        if (frame >= 80 && frame < 140) animator->SetFloat("Speed", 1.0f, 0.1f, kFrame);
        if (frame >= 140 && frame < 200) animator->SetFloat("Speed", 0.0f, 0.1f, kFrame);
        if (frame == 210) second->SetEnabled(false);
        if (frame == 230) second->SetEnabled(true);
        if (frame == 240) second->SetTrigger("Raise");
        if (frame == 260) animator->controller = &work;
        if (frame == 300) animator->SetTrigger("StartWork");
        if (frame == 380) second->SetTrigger("Empty");
        scene.Step(kFrame);
        seen.states.push_back(std::string(animator->CurrentStateName()) + "/" + std::string(second->CurrentStateName()));
    }
    seen.fired = log->fired;
    for (const Fired& f : otherLog->fired) seen.fired.push_back({f.frame, "other " + f.name});
    return seen;
}

TEST(UnseenAnimator, GoesThroughTheSameStatesAndEventsAsADrawnOne) {
    const Seen drawn = Play(true);
    const Seen unseen = Play(false);
    EXPECT_EQ(unseen, drawn);
    // The story did happen: hits, the walk, the work's strokes, the fall.
    EXPECT_EQ(drawn.states[100], "Walk/Idle");
    EXPECT_EQ(drawn.states.back(), "Work/Empty");
    EXPECT_FALSE(drawn.fired.empty());
}

TEST(UnseenAnimator, StillMovesItsClipTimeWhereAnEventWaitsOnIt) {
    Scene scene;
    scene.SetDrawn(false);
    AnimationSystem system(scene);
    const AnimatorController work = WorkController("Work");
    auto* animator = scene.CreateObject("Worker")->AddComponent<Animator>();
    animator->controller = &work;
    for (int i = 0; i < 30; ++i) scene.Step(kFrame);
    EXPECT_NEAR(animator->StateTime(), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace hl::testing
