// Animation step cost for a camp of figures: every figure plays a work cycle with a stroke and a
// cycle end and has one event receiver, as the survivors do. Target: a 60-figure camp steps in
// well under a tenth of a 1/60 s frame (about 1.6 ms) on a phone-class core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"

namespace {

using namespace hl;

class CountingReceiver : public Component, public AnimationEventReceiver {
public:
    void OnAnimationEvent(const std::string& name) override { count += name.size(); }
    std::size_t count = 0;
};

AnimatorController CampController() {
    AnimatorController c;
    c.defaultState = "Walk";
    c.floatParameters = {{"Speed", 5.0f}};
    c.triggers = {"StartFeeling", "FinishOperation"};
    c.clips = {{"walk", 0.8f, {{"FootL", 0.2f}, {"FootR", 0.6f}}},
               {"axe_chop", 1.0f, {{"Raise", 0.55f}, {"Finish", 1.0f}}},
               {"idle", 2.0f, {}}};
    c.states = {
        {"Walk", "walk", 1.0f, true, {}}, {"Felling", "axe_chop", 1.0f, true, {}}, {"Idle", "idle", 1.0f, true, {}}};
    c.transitions = {{"any state", "Felling", "StartFeeling", false, {}},
                     {"Felling", "Idle", "FinishOperation", false, {}},
                     {"Idle", "Walk", "", false, {{"Speed", "greater", 0.1f}}},
                     {"Walk", "Idle", "", false, {{"Speed", "less", 0.1f}}}};
    c.Build();
    return c;
}

void BM_AnimationStep(benchmark::State& state) {
    const AnimatorController controller = CampController();
    Scene scene;
    AnimationSystem system(scene);
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* figure = scene.CreateObject("Figure" + std::to_string(i));
        figure->AddComponent<CountingReceiver>();
        auto* animator = figure->AddComponent<Animator>();
        animator->controller = &controller;
        if (i % 2 == 0) animator->SetTrigger("StartFeeling");  // half at work, half walking
        animator->speed = 1.0f + 0.01f * static_cast<float>(i % 7);
        animators.push_back(animator);
    }
    Time time;
    time.deltaTime = 1.0f / 60.0f;
    for (auto _ : state) {
        for (Animator* a : animators) a->SetFloat("Speed", 5.0f, 0.1f, time.deltaTime);
        system.Step(time);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimationStep)->Arg(60)->Arg(500);

void BM_DampedFloat(benchmark::State& state) {
    const AnimatorController controller = CampController();
    Scene scene;
    auto* animator = scene.CreateObject("Figure")->AddComponent<Animator>();
    animator->controller = &controller;
    const int speed = AnimatorParameterId("Speed");
    float target = 0.0f;
    for (auto _ : state) {
        animator->SetFloat(speed, target, 0.1f, 1.0f / 60.0f);
        target = target > 2.0f ? 0.0f : target + 0.5f;
        benchmark::DoNotOptimize(animator->GetFloat(speed));
    }
}
BENCHMARK(BM_DampedFloat);

}  // namespace
