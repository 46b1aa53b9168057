// The animation step across a scene: which animators advance, who receives their events, and
// handlers that disable or destroy animators in the middle of the step.
#include "tests/engine/anim/AnimFixture.h"

namespace hl::testing {
namespace {

using AnimationSystemTest = AnimFixture;
using Frames_ = std::vector<std::int64_t>;

TEST_F(AnimationSystemTest, ADisabledAnimatorDoesNotAdvanceAndCarriesOnWhereItWasWhenEnabled) {
    AnimatorController controller = WorkController("Work");
    Figure component = Spawn(controller, "ComponentOff");
    Figure object = Spawn(controller, "ObjectOff");
    // 20 frames are a third of a second, short of Raise at 0.5 s, so neither log holds anything
    // yet.
    Frames(20);

    component.animator->SetEnabled(false);
    object.object->SetActive(false);
    // A running animator would pass both Raise and Finish in these 60 frames, so an empty log and
    // an unchanged state time show that it stood still.
    Frames(60);
    EXPECT_NEAR(component.animator->StateTime(), 20 * kFrame, 1e-5f);
    EXPECT_NEAR(object.animator->StateTime(), 20 * kFrame, 1e-5f);
    EXPECT_TRUE(component.log->fired.empty());
    EXPECT_EQ(system.AnimatorCount(), 0u);

    component.animator->SetEnabled(true);
    object.object->SetActive(true);
    Frames(10);
    // 20 frames before the pause and 10 after it make 30, or 0.5 s, where Raise is due. The log
    // holds the scene's frame number, which ran on through the pause: 20 + 60 + 10 = 90.
    EXPECT_EQ(component.log->FramesOf("Raise"), (Frames_{90}));
    EXPECT_EQ(object.log->FramesOf("Raise"), (Frames_{90}));
}

TEST_F(AnimationSystemTest, ASystemMadeAfterTheAnimatorsTakesThemIn) {
    Scene late;
    AnimatorController controller = WorkController("Work");
    auto* animator = late.CreateObject("Figure")->AddComponent<Animator>();
    animator->controller = &controller;
    auto* dormant = late.CreateDormant("Dormant")->AddComponent<Animator>();
    dormant->controller = &controller;

    // The constructor takes in the animator that is already live and leaves out the dormant one,
    // which joins at its birth with no call to the system here.
    AnimationSystem lateSystem(late);
    EXPECT_EQ(lateSystem.AnimatorCount(), 1u);
    late.Birth(&dormant->gameObject());
    EXPECT_EQ(lateSystem.AnimatorCount(), 2u);

    for (int i = 0; i < 30; ++i) late.Step(kFrame);
    EXPECT_NEAR(animator->StateTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(dormant->StateTime(), 0.5f, 1e-5f);
}

// Receivers on the animator's object get every event in component order; disabled ones and
// receivers on other objects do not; listeners of EventFired hear it afterwards.
TEST_F(AnimationSystemTest, EventsGoToTheEnabledReceiversOfTheObjectThenToListeners) {
    AnimatorController controller = WorkController("Work");
    Figure f = Spawn(controller);
    auto* second = f.object->AddComponent<EventLog>();
    auto* off = f.object->AddComponent<EventLog>();
    off->SetEnabled(false);
    auto* child = scene.CreateObject("Hand", f.object)->AddComponent<EventLog>();
    std::vector<std::string> order;
    f.log->onEvent = [&](const std::string& n) { order.push_back("first " + n); };
    second->onEvent = [&](const std::string& n) { order.push_back("second " + n); };
    int key = 0;
    f.animator->EventFired.SubscribeFn(&key, [&](const std::string& n) { order.push_back("listener " + n); });

    // 30 frames reach Raise at 0.5 s and stop short of Finish at 1 s, so one event goes round.
    Frames(30);

    EXPECT_EQ(order, (std::vector<std::string>{"first Raise", "second Raise", "listener Raise"}));
    EXPECT_TRUE(off->fired.empty());
    EXPECT_TRUE(child->fired.empty());
    f.animator->EventFired.UnsubscribeFn(&key);
}

// Destroying an animator's object from inside its event (at once, or deferred to the frame's end)
// ends its step there; the other animators of the scene step as usual.
TEST_F(AnimationSystemTest, AnAnimatorDestroyedByItsOwnEventHandlerStopsAtOnce) {
    AnimatorController controller;
    controller.defaultState = "Burst";
    controller.clips = {{"burst", 1.0f, {{"One", 0.2f}, {"Two", 0.4f}, {"Three", 0.6f}}}};
    controller.states = {{"Burst", "burst", 1.0f, true, {}}};
    controller.Build();

    for (bool immediately : {true, false}) {
        SCOPED_TRACE(immediately ? "DestroyImmediate" : "Destroy");
        Figure before = Spawn(controller, "Before");
        Figure doomed = Spawn(controller, "Doomed");
        Figure after = Spawn(controller, "After");
        // One, Two and Three therefore fall due in a single step, and the handler destroys the
        // object at Two while Three is still pending.
        for (Figure* f : {&before, &doomed, &after}) f->animator->speed = 60.0f;  // a whole cycle per frame
        std::vector<std::string> heard;
        Ref<GameObject> doomedRef(doomed.object);
        // The journal lives outside the doomed object so that it can be read afterwards.
        doomed.log->onEvent = [&, immediately](const std::string& name) {
            heard.push_back(name);
            if (name != "Two") return;
            if (immediately)
                scene.DestroyImmediate(doomedRef.Get());
            else
                scene.Destroy(doomedRef.Get());
        };

        Frames(1);

        EXPECT_EQ(heard, (std::vector<std::string>{"One", "Two"}));
        EXPECT_FALSE(doomedRef);
        // The neighbours were made before and after the doomed figure, so a step that broke off or
        // skipped an entry when it vanished would show up here.
        EXPECT_EQ(before.log->FramesOf("Three").size(), 1u);
        EXPECT_EQ(after.log->FramesOf("Three").size(), 1u);
        // A further frame is a further cycle: a second Three shows that the later neighbour is
        // still stepped after the removal.
        Frames(1);
        EXPECT_EQ(after.log->FramesOf("Three").size(), 2u);
        scene.DestroyImmediate(before.object);
        scene.DestroyImmediate(after.object);
    }
}

TEST_F(AnimationSystemTest, AHandlerMayDestroyOrDisableAnotherAnimatorBeforeItsTurn) {
    AnimatorController controller = WorkController("Work");
    Figure first = Spawn(controller, "First");
    Figure destroyed = Spawn(controller, "Destroyed");
    Figure disabled = Spawn(controller, "Disabled");
    Ref<GameObject> destroyedRef(destroyed.object);
    first.log->onEvent = [&](const std::string&) {
        // The Ref turns false once its object is gone, so another event would not destroy it
        // twice.
        if (destroyedRef) scene.DestroyImmediate(destroyedRef.Get());
        disabled.animator->SetEnabled(false);
    };

    Frames(30);

    EXPECT_FALSE(destroyedRef);
    EXPECT_TRUE(disabled.log->fired.empty());
    // First reaches Raise in frame 30 and its handler runs before Disabled has had its step, so
    // Disabled stops at 29 frames, one short of its own Raise.
    EXPECT_NEAR(disabled.animator->StateTime(), 29 * kFrame, 1e-5f);
    Frames(1);
    EXPECT_EQ(system.AnimatorCount(), 1u);
}

TEST_F(AnimationSystemTest, AHandlerThatDisablesItsAnimatorEndsItsStep) {
    AnimatorController controller;
    controller.defaultState = "Burst";
    controller.clips = {{"burst", 1.0f, {{"One", 0.2f}, {"Two", 0.4f}}}};
    controller.states = {{"Burst", "burst", 1.0f, true, {}}};
    controller.Build();
    Figure f = Spawn(controller);
    f.animator->speed = 60.0f;
    f.log->onEvent = [&](const std::string&) { f.animator->SetEnabled(false); };

    Frames(3);

    // Two was due in the same step as One, but the handler had already turned the animator off;
    // frames 2 and 3 add nothing.
    EXPECT_EQ(f.log->fired, (std::vector<Fired>{{1, "One"}}));
    f.animator->SetEnabled(true);
    Frames(1);
    // The event cut off in frame 1 was held back, not lost: the step had stopped short of 0.4, so
    // Two still comes in frame 4. The handler then turns the animator off again, which keeps Two
    // the last entry.
    EXPECT_EQ(f.log->fired.back(), (Fired{4, "Two"}));
}

TEST_F(AnimationSystemTest, AnimatorsGoOnWorkingWhenTheSystemGoesFirst) {
    AnimatorController controller = WorkController("Work");
    auto otherScene = std::make_unique<Scene>();
    auto animationSystem = std::make_unique<AnimationSystem>(*otherScene);
    auto* animator = otherScene->CreateObject("Figure")->AddComponent<Animator>();
    animator->controller = &controller;
    // Both objects are on the heap so that the system can end here while its scene still lives and
    // steps.
    animationSystem.reset();

    otherScene->Step(kFrame);  // no system: nothing advances
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.0f);
    // Advance moves the animator without a system: half a second takes the state time from 0 to
    // 0.5.
    animator->Advance(0.5f);  // stepped by hand
    EXPECT_NEAR(animator->StateTime(), 0.5f, 1e-6f);
    otherScene.reset();  // destroying the animators must not reach for the gone system
}

}  // namespace
}  // namespace hl::testing
