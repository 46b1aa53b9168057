#pragma once
// A scene with a tween manager, stepped at the headless 1/60 s, and a component whose plain
// value the generic tweens can write into.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/Frame.h"

namespace hl::test {

struct Gauge : Component {
    float value = 0.0f;
    int count = 0;
    Color color{};
};

struct TweenTestScene {
    explicit TweenTestScene(std::uint32_t seed = 1) : scene(seed), tweens(scene) {}

    void Steps(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) scene.Step(dt);
    }
    Gauge* NewGauge(const char* name = "gauge") { return scene.CreateObject(name)->AddComponent<Gauge>(); }
    TweenHandle FloatOn(Gauge* g, float end, float duration) {
        return tweens.FloatTo(
            g->GetLifetime(), [g] { return g->value; }, [g](float v) { g->value = v; }, end, duration);
    }

    Scene scene;
    TweenManager tweens;
};

}  // namespace hl::test
