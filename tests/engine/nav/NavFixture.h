#pragma once
// Small navigation scenes built in code, stepped at a fixed 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSceneData.h"
#include "engine/nav/NavWorld.h"
#include "tests/support/Frame.h"

namespace hl::navtest {

// How close an agent counts as "there".
inline constexpr float kThere = 0.2f;

struct NavScene {
    Scene scene;
    NavWorld world;  // declared after the scene: it must go first
    NavSurface* surface = nullptr;

    explicit NavScene(int crowdCapacity = 256) : world(scene, crowdCapacity) {
        surface = scene.CreateObject("Navigation")->AddComponent<NavSurface>();
    }

    // A plane (height 0) or a box whose top face is at `top`.
    NavGround* Ground(const Vec3& top, const Vec3& size, const std::string& name = "Ground") {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition(top);
        auto* g = o->AddComponent<NavGround>();
        g->size = size;
        return g;
    }
    NavCarve* Carve(const Vec3& centre, const Vec3& size, float yawDegrees = 0, const std::string& name = "House") {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition(centre);
        o->transform().SetEulerAngles({0, yawDegrees, 0});
        auto* c = o->AddComponent<NavCarve>();
        c->size = size;
        return c;
    }
    NavAgent* Agent(const Vec3& at, const std::string& name = "Walker") {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        return o->AddComponent<NavAgent>();
    }
    NavObstacle* Obstacle(const Vec3& at, const std::string& name = "Stander") {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        return o->AddComponent<NavObstacle>();
    }

    // A failed assertion leaves only this function: the calling test goes on after it.
    void Build() {
        NavBuildResult r = world.Build();
        ASSERT_TRUE(r.ok) << r.error;
    }

    // Steps until `done` holds or `maxSeconds` pass; the simulated seconds it took, or -1.
    float StepUntil(const std::function<bool()>& done, float maxSeconds, const std::function<void()>& each = {}) {
        int frames = 0;
        // Time is the frame count times the frame length, not a running sum, so rounding does not
        // pile up. A limit of exactly one kFrame gives exactly one step.
        while (frames * kFrame < maxSeconds) {
            scene.Step(kFrame);
            ++frames;
            // Runs before the check, so `each` also sees the frame in which `done` first holds. As
            // a step always comes first, success returns at least one kFrame, never 0.
            if (each) each();
            if (done()) return frames * kFrame;
        }
        return -1.0f;
    }
    void Run(float seconds, const std::function<void()>& each = {}) {
        StepUntil([] { return false; }, seconds, each);
    }
};

inline float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace hl::navtest
