// Navigation costs that matter on a phone: building the camp's mesh when the scene loads, and
// one crowd step with a camp full of survivors walking.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSceneData.h"
#include "engine/nav/NavWorld.h"

namespace {

using hl::Vec3;

// A 60 x 60 camp with 20 building footprints on a 5 x 4 grid, turned a little each.
struct Camp {
    hl::Scene scene;
    hl::NavWorld world{scene};

    Camp() {
        scene.CreateObject("Navigation")->AddComponent<hl::NavSurface>();
        scene.CreateObject("Ground")->AddComponent<hl::NavGround>()->size = {60, 0, 60};
        for (int i = 0; i < 20; ++i) {
            hl::GameObject* house = scene.CreateObject("House");
            house->transform().SetPosition({-20.0f + 10.0f * (i % 5), 0, -18.0f + 12.0f * (i / 5)});
            house->transform().SetEulerAngles({0, 15.0f * i, 0});
            house->AddComponent<hl::NavCarve>()->size = {4, 3, 3};
        }
    }
};

void BM_BuildCampMesh(benchmark::State& state) {
    Camp camp;
    for (auto _ : state) {
        hl::NavBuildResult r = camp.world.Build();
        if (!r) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.polygonCount);
    }
}
BENCHMARK(BM_BuildCampMesh)->Unit(benchmark::kMillisecond);

void BM_CrowdStep30Agents(benchmark::State& state) {
    Camp camp;
    std::vector<hl::NavAgent*> agents;
    for (int i = 0; i < 30; ++i) {
        hl::GameObject* o = camp.scene.CreateObject("Survivor");
        o->transform().SetPosition({-25.0f + 1.7f * i, 0, -26});
        agents.push_back(o->AddComponent<hl::NavAgent>());
        agents.back()->speed = 5;
    }
    for (int i = 0; i < 6; ++i) {  // a few standing at work in the way
        hl::GameObject* o = camp.scene.CreateObject("Worker");
        o->transform().SetPosition({-24.0f + 9.0f * i, 0, 0});
        o->AddComponent<hl::NavObstacle>();
    }
    if (!camp.world.Build()) state.SkipWithError("camp did not build");
    // Everyone crosses the camp to the far side and back, so paths keep changing.
    bool north = true;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 300 == 0) {
            for (std::size_t i = 0; i < agents.size(); ++i)
                agents[i]->SetDestination({25.0f - 1.7f * i, 0, north ? 26.0f : -26.0f});
            north = !north;
        }
        camp.scene.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_CrowdStep30Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
