// The engine core's hot paths: raising events and stepping a scene of many components.
#include <benchmark/benchmark.h>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace {

struct Listener {
    int calls = 0;
    void OnValue(int v) { calls += v; }
};

void BM_RaiseEvent(benchmark::State& state) {
    hl::Event<int> event;
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    // The event is given each listener's address, so the vector gets its full size beforehand;
    // growing it now would move the listeners.
    for (auto& l : listeners) event.Subscribe<&Listener::OnValue>(&l);
    for (auto _ : state) event.Raise(1);
    // Counts one item per listener and raise, so the rates for 1, 8 and 64 listeners compare as
    // cost per call.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RaiseEvent)->Arg(1)->Arg(8)->Arg(64);

// Writes its transform on each update, so the step benchmark measures some real work per component
// and not just the dispatch.
class Spinner : public hl::Component {
public:
    void OnUpdate() override { transform().SetLocalPosition(transform().LocalPosition() + hl::Vec3(0, 0, 0.01f)); }
};

void BM_SceneStep(benchmark::State& state) {
    hl::Scene scene;
    for (int i = 0; i < state.range(0); ++i) scene.CreateObject("o")->AddComponent<Spinner>();
    for (auto _ : state) scene.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneStep)->Arg(100)->Arg(1000);

void BM_CreateAndDestroyObjects(benchmark::State& state) {
    hl::Scene scene;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) scene.Destroy(scene.CreateObject("footprint"));
        scene.Step(1.0f / 60);
    }
    // An item is one object created and destroyed, carrying a hundredth of the scene step that
    // follows each batch.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndDestroyObjects);

}  // namespace
