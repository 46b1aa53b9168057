// Navigation costs that matter on a phone: building the camp's mesh when the scene loads, and
// one crowd step with a camp full of survivors walking: on a made-up camp, and on the shipped
// camp's ground (read from its prefab) with 32 to 512 agents crossing it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/FrameStats.h"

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

// Sets the float and vector fields a prefab gives a navigation component; the rest keep their
// defaults.
struct PrefabFields {
    const nlohmann::json& fields;
    void operator()(const char* name, float& value) {
        if (fields.contains(name)) value = fields[name].get<float>();
    }
    void operator()(const char* name, Vec3& value) {
        if (fields.contains(name)) value = {fields[name][0].get<float>(), fields[name][1].get<float>(), fields[name][2].get<float>()};
    }
    template <class T>
    void operator()(const char*, T&) {}
};

template <class T>
void AddFromPrefab(hl::GameObject& object, const nlohmann::json& component) {
    PrefabFields fields{component.contains("fields") ? component["fields"] : nlohmann::json::object()};
    object.AddComponent<T>()->Fields(fields);
}

// Every object of the prefab that carries a navigation surface, ground or footprint, placed where
// the prefab puts it (positions add up through the hierarchy; the camp turns none of them).
void AddNavigationOf(hl::Scene& scene, const nlohmann::json& node, Vec3 parent) {
    Vec3 at = parent;
    if (node.contains("transform") && node["transform"].contains("position")) {
        const auto& p = node["transform"]["position"];
        at += Vec3{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
    if (node.contains("components")) {
        for (const auto& c : node["components"]) {
            const std::string kind = c.value("kind", "");
            if (kind != "NavSurface" && kind != "NavGround" && kind != "NavCarve") continue;
            hl::GameObject* o = scene.CreateObject(node.value("name", "Nav"));
            o->transform().SetPosition(at);
            if (kind == "NavSurface") AddFromPrefab<hl::NavSurface>(*o, c);
            if (kind == "NavGround") AddFromPrefab<hl::NavGround>(*o, c);
            if (kind == "NavCarve") AddFromPrefab<hl::NavCarve>(*o, c);
        }
    }
    if (node.contains("children"))
        for (const auto& child : node["children"]) AddNavigationOf(scene, child, at);
}

// The shipped camp's navigation, with room in the crowd for `agents` agents.
struct ShippedCamp {
    hl::Scene scene;
    hl::NavWorld world;

    explicit ShippedCamp(int agents) : world(scene, agents + 16) {
        std::ifstream in(std::string(HEARTHLINE_SOURCE_DATA_DIR) + "/prefabs/camp_world.json");
        AddNavigationOf(scene, nlohmann::json::parse(in)["root"], Vec3{0, 0, 0});
    }
};

// range(0) agents on four rings around the buildings, each walking to the far side of its ring and
// back every five seconds, so they cross the camp, its footprints and each other. Counters:
// us_per_agent (the crowd step's mean over the agents), mean_us and p99_us per step, in_crowd, and
// walk_speed, the agents' mean speed over the timed steps (units per second; they are asked for
// 3.5): cheaper steering that jammed the crowd would show there; samples_per_agent, the candidate
// velocities avoidance weighed per agent and step.
void BM_CrowdStepOnCamp(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ShippedCamp camp(count);
    std::vector<hl::NavAgent*> agents;
    std::vector<Vec3> homes;
    for (int i = 0; i < count; ++i) {
        float ring = 20.0f + 4.0f * static_cast<float>(i % 4);
        float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count) + 0.3f * static_cast<float>(i % 4);
        homes.push_back({ring * std::cos(angle), 0, ring * std::sin(angle)});
        hl::GameObject* o = camp.scene.CreateObject("Survivor");
        o->transform().SetPosition(homes.back());
        agents.push_back(o->AddComponent<hl::NavAgent>());
        agents.back()->speed = 3.5f;
        agents.back()->radius = 0.35f;
    }
    hl::NavBuildResult built = camp.world.Build();
    if (!built) {
        state.SkipWithError(built.error.c_str());
        return;
    }
    int frame = 0;
    auto step = [&] {
        if (frame++ % 300 == 0) {
            bool out = (frame / 300) % 2 == 0;
            for (int i = 0; i < count; ++i) agents[static_cast<std::size_t>(i)]->SetDestination(out ? -homes[static_cast<std::size_t>(i)] : homes[static_cast<std::size_t>(i)]);
        }
        camp.scene.Step(1.0f / 60.0f);
    };
    for (int i = 0; i < 60; ++i) step();
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    double speeds = 0, samples = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        step();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        for (hl::NavAgent* a : agents) speeds += glm::length(a->Velocity());
        samples += camp.world.AvoidanceSamples();
        state.ResumeTiming();
    }
    int inCrowd = 0;
    for (hl::NavAgent* a : agents) inCrowd += a->IsOnMesh() ? 1 : 0;
    state.counters["mean_us"] = hl::bench::Mean(us);
    state.counters["p99_us"] = hl::bench::Percentile(us, 0.99);
    state.counters["us_per_agent"] = hl::bench::Mean(us) / count;
    state.counters["in_crowd"] = inCrowd;
    const double agentSteps = static_cast<double>(us.size() * agents.size());
    state.counters["walk_speed"] = us.empty() ? 0.0 : speeds / agentSteps;
    state.counters["samples_per_agent"] = us.empty() ? 0.0 : samples / agentSteps;
    state.counters["polygons"] = built.polygonCount;
}
BENCHMARK(BM_CrowdStepOnCamp)->ArgName("agents")->Arg(32)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// The shipped camp's mesh, as every start builds it.
void BM_BuildShippedCampMesh(benchmark::State& state) {
    ShippedCamp camp(0);
    for (auto _ : state) {
        hl::NavBuildResult r = camp.world.Build();
        if (!r) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.polygonCount);
    }
}
BENCHMARK(BM_BuildShippedCampMesh)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
