#pragma once
// A scene with an animation system and a behaviour registry, figures that log the events they
// receive with the frame number, and 1/60 s frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/Scene.h"
#include "tests/support/Frame.h"

namespace hl::testing {

struct Fired {
    std::int64_t frame;
    std::string name;
    bool operator==(const Fired&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Fired& f) { return out << f.name << "@" << f.frame; }

// Logs every animation event with the frame it arrived in; an optional reaction runs after.
class EventLog : public Component, public AnimationEventReceiver {
public:
    void OnAnimationEvent(const std::string& name) override {
        fired.push_back({scene().time().frameCount, name});
        if (onEvent) onEvent(name);
    }
    std::vector<std::int64_t> FramesOf(const std::string& name) const {
        std::vector<std::int64_t> out;
        for (const Fired& f : fired)
            if (f.name == name) out.push_back(f.frame);
        return out;
    }

    std::vector<Fired> fired;
    std::function<void(const std::string&)> onEvent;
};

// A looping one-second work clip with a stroke in the middle and the cycle's end, the shape
// every work animation of the game has.
inline AnimatorController WorkController(std::string defaultState = "Idle") {
    AnimatorController c;
    c.defaultState = std::move(defaultState);
    c.triggers = {"StartWork", "Stop"};
    c.clips = {{"idle", 2.0f, {{"IdleBegin", 0.0f}}}, {"work", 1.0f, {{"Raise", 0.5f}, {"Finish", 1.0f}}}};
    c.states = {{"Idle", "idle", 1.0f, true, {}}, {"Work", "work", 1.0f, true, {}}};
    c.transitions = {{AnimatorTransition::kAnyState, "Work", "StartWork", false, {}},
                     {"Work", "Idle", "Stop", false, {}}};
    c.Build();
    return c;
}

class AnimFixture : public ::testing::Test {
protected:
    struct Figure {
        GameObject* object;
        EventLog* log;
        Animator* animator;
    };

    Figure Spawn(const AnimatorController& controller, const std::string& name = "Figure") {
        GameObject* object = scene.CreateObject(name);
        auto* log = object->AddComponent<EventLog>();
        auto* animator = object->AddComponent<Animator>();
        animator->controller = &controller;
        return {object, log, animator};
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene.Step(kFrame);
    }
    std::int64_t Frame() const { return scene.time().frameCount; }

    Scene scene;
    StateBehaviourRegistry kinds;
    AnimationSystem system{scene, &kinds};
};

}  // namespace hl::testing
