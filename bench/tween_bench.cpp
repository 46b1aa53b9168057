// Cost of one Tweens step with the game's full load of 500 running tweens: world moves on objects
// under a parent (the dearest kind, each write goes through the parent chain), plain float
// values, and rotation shakes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr int kTweens = 500;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kForever = 1.0e6f;  // long enough that nothing completes while timing

hl::Time FrameTime() {
    hl::Time time;
    time.deltaTime = kFrame;
    time.unscaledDeltaTime = kFrame;
    return time;
}

void BM_Step500WorldMoves(benchmark::State& state) {
    hl::Scene scene;
    hl::TweenManager tweens(scene);
    tweens.SetCapacity(kTweens, 50);
    hl::GameObject* rig = scene.CreateObject("rig");
    rig->transform().SetEulerAngles({0, 45, 0});
    for (int i = 0; i < kTweens; ++i) {
        hl::GameObject* o = scene.CreateObject("mover", rig);
        tweens.MoveTo(o->transform(), {static_cast<float>(i), 0, 100}, kForever);
    }
    const hl::Time time = FrameTime();
    for (auto _ : state) tweens.Step(time);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Step500WorldMoves);

void BM_Step500Floats(benchmark::State& state) {
    hl::Scene scene;
    hl::TweenManager tweens(scene);
    tweens.SetCapacity(kTweens, 50);
    hl::Lifetime owner;
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        tweens.FloatTo(
            owner, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kForever);
    }
    const hl::Time time = FrameTime();
    for (auto _ : state) tweens.Step(time);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Step500Floats);

void BM_Step500Shakes(benchmark::State& state) {
    hl::Scene scene;
    hl::TweenManager tweens(scene);
    tweens.SetCapacity(kTweens, 50);
    for (int i = 0; i < kTweens; ++i) {
        hl::GameObject* o = scene.CreateObject("camera");
        tweens.ShakeRotation(o->transform(), 1000.0f, 5.0f, 10, 90);
    }
    const hl::Time time = FrameTime();
    for (auto _ : state) tweens.Step(time);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Step500Shakes);

// Creating and finishing: 500 short tweens started every frame, each done by the next.
void BM_Start500ZeroDurationTweensPerFrame(benchmark::State& state) {
    hl::Scene scene;
    hl::TweenManager tweens(scene);
    tweens.SetCapacity(kTweens, 50);
    hl::Lifetime owner;
    float value = 0.0f;
    const hl::Time time = FrameTime();
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i)
            tweens.FloatTo(
                owner, [&value] { return value; }, [&value](float x) { value = x; }, 1.0f, 0.0f);
        tweens.Step(time);
    }
    benchmark::DoNotOptimize(value);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Start500ZeroDurationTweensPerFrame);

}  // namespace
