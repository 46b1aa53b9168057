// The contracts debug builds check for themselves: each broken one stops the program with a line
// saying which, and the uses that keep them run on.
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace hl {
namespace {

#ifdef NDEBUG
#define SKIP_WITHOUT_CHECKS() GTEST_SKIP() << "release builds compile the contract checks away"
#else
#define SKIP_WITHOUT_CHECKS() static_cast<void>(0)
#endif

// Dies in a child process; the parent's threads (a scene's none, but gtest's own) stay safe.
class Contracts : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

class Target : public Component {
public:
    int value = 7;
};

TEST_F(Contracts, ARefIsDereferencedOnlyWhileItsTargetLives) {
    SKIP_WITHOUT_CHECKS();
    Scene scene;
    Target* target = scene.CreateObject("Target")->AddComponent<Target>();
    Ref<Target> ref(target);
    EXPECT_EQ(ref->value, 7);
    EXPECT_EQ((*ref).value, 7);
    scene.DestroyImmediate(&target->gameObject());
    EXPECT_EQ(ref.Get(), nullptr);  // asking is always allowed
    EXPECT_DEATH(static_cast<void>(ref->value), "Ref was dereferenced after its target was destroyed");
    EXPECT_DEATH(static_cast<void>((*ref).value), "Ref was dereferenced after its target was destroyed");
    Ref<Target> never;
    EXPECT_DEATH(static_cast<void>(never->value), "or it never had one");
}

class IdleComponent : public Component {};

class CallsBaseUpdate : public Component {
public:
    int updates = 0;
    void OnUpdate() override {
        ++updates;
        Component::OnUpdate();
    }
};

class Updates : public Component {
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

TEST_F(Contracts, AnOverrideOfOnUpdateMustNotCallTheBase) {
    SKIP_WITHOUT_CHECKS();
#if defined(__clang__)
    GTEST_SKIP() << "only GCC can tell an override from the base's own OnUpdate";
#endif
    Scene scene;
    scene.CreateObject("Idle")->AddComponent<IdleComponent>();
    Updates* updates = scene.CreateObject("Updates")->AddComponent<Updates>();
    for (int i = 0; i < 3; ++i) scene.Step(1.0f / 60);
    EXPECT_EQ(updates->updates, 3);  // the idle one left the list quietly; the override stays

    scene.CreateObject("Wrong")->AddComponent<CallsBaseUpdate>();
    EXPECT_DEATH(scene.Step(1.0f / 60), "override of Component::OnUpdate called the base's");
}

// Subscribes to `event` while enabled, and leaves it in OnDisabled unless told to forget.
class Listener : public Component {
public:
    Listener(Event<int>& event, bool leaves) : event_(event), leaves_(leaves) {}
    void OnEnabled() override { event_.Subscribe<&Listener::Hear>(this); }
    void OnDisabled() override {
        if (leaves_) event_.Unsubscribe<&Listener::Hear>(this);
    }
    void Hear(int value) { heard += value; }
    int heard = 0;

private:
    Event<int>& event_;
    bool leaves_;
};

// A component with an event of its own that others may join.
class Speaker : public Component {
public:
    Event<int> said;
};

TEST_F(Contracts, ADestroyedComponentHasLeftEveryEventItJoined) {
    SKIP_WITHOUT_CHECKS();
    Event<int> event;
    {
        Scene scene;
        GameObject* polite = scene.CreateObject("Polite");
        polite->AddComponent<Listener>(event, true);
        scene.Destroy(polite);
        scene.Step(1.0f / 60);  // the deferred destroy checks the ledger and finds nothing held
        EXPECT_FALSE(event.HasSubscribers());
    }
    EXPECT_DEATH(
        {
            Scene scene;
            GameObject* forgetful = scene.CreateObject("Forgetful");
            forgetful->AddComponent<Listener>(event, false);
            scene.Destroy(forgetful);
            scene.Step(1.0f / 60);
        },
        "a destroyed component is still subscribed to an event");
    // The scene's own teardown destroys what is left, with the same check.
    EXPECT_DEATH(
        {
            Scene scene;
            scene.CreateObject("Forgetful")->AddComponent<Listener>(event, false);
        },
        "still subscribed");
}

TEST_F(Contracts, JoiningANeighboursEventThatDiesInTheSameDestroyIsNoHarm) {
    SKIP_WITHOUT_CHECKS();
    Scene scene;
    GameObject* parent = scene.CreateObject("Parent");
    Speaker* speaker = parent->AddComponent<Speaker>();
    // The listener sits below the speaker, so the one destroy takes both; it never leaves.
    Listener* listener = scene.CreateObject("Child", parent)->AddComponent<Listener>(speaker->said, false);
    speaker->said.Raise(2);
    EXPECT_EQ(listener->heard, 2);
    scene.DestroyImmediate(parent);  // must not die: the event went with its speaker
}

TEST_F(Contracts, ACopiedOrClearedEventCountsItsReceiversRightly) {
    SKIP_WITHOUT_CHECKS();
    Event<int> original;
    Scene scene;
    GameObject* object = scene.CreateObject("Listener");
    object->AddComponent<Listener>(original, true);
    {
        Event<int> copy = original;              // holds the listener a second time...
        copy.Clear();                            // ...and lets go of it again
        Event<int> moved = std::move(original);  // the holding moves with the list
        original = std::move(moved);
    }
    scene.Destroy(object);
    scene.Step(1.0f / 60);  // the listener left `original`; nothing else holds it
    EXPECT_FALSE(original.HasSubscribers());
}

}  // namespace
}  // namespace hl
