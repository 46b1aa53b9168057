// Cost of the world queries a busy camp makes: a tap picked through the camera among a full camp
// of colliders (survivors, trees, stones, buildings on a ground slab), and a frame of walking
// movers, each probing the ground under its feet once.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// `count` colliders of mixed shapes on a grid, one ground slab under them, a camp camera above.
struct Camp {
    explicit Camp(int count) : world(scene) {
        auto* ground = scene.CreateObject("Ground")->AddComponent<hl::BoxCollider>();
        ground->center = {0, -0.5f, 0};
        ground->size = {400, 1, 400};
        for (int i = 0; i < count; ++i) {
            hl::GameObject* o = scene.CreateObject("Thing");
            o->transform().SetPosition({static_cast<float>(i % 20) * 3.0f - 30.0f, 1.0f,
                                        static_cast<float>(i / 20) * 3.0f - 30.0f});
            o->transform().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
            switch (i % 3) {
                case 0: o->AddComponent<hl::CapsuleCollider>(); break;
                case 1: o->AddComponent<hl::SphereCollider>(); break;
                default: o->AddComponent<hl::BoxCollider>()->size = {2, 2, 2}; break;
            }
        }
        hl::GameObject* cameraObject = scene.CreateObject("Camera");
        cameraObject->transform().SetPosition({-40, 50, -40});
        cameraObject->transform().SetEulerAngles({50, 45, 0});
        camera = cameraObject->AddComponent<hl::Camera>();
        camera->SetOrthographicSize(18);
    }

    hl::Scene scene;
    hl::PhysicsWorld world;
    hl::Camera* camera = nullptr;
};

void BM_PickFromScreen(benchmark::State& state) {
    Camp camp(static_cast<int>(state.range(0)));
    std::vector<hl::Vec2> taps;
    for (int i = 0; i < 64; ++i) taps.push_back({static_cast<float>(i * 97 % 1080), static_cast<float>(i * 389 % 1920)});
    std::size_t next = 0;
    for (auto _ : state) {
        auto hit = camp.world.PickFromScreen(*camp.camera, taps[next]);
        benchmark::DoNotOptimize(hit);
        next = (next + 1) % taps.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PickFromScreen)->Arg(100)->Arg(400)->Arg(1000);

struct Walker : hl::Component {
    hl::CharacterMover* mover = nullptr;
    void OnUpdate() override { mover->MoveWithGravity({1, 0, 0.5f}); }
};

// One scene frame with `n` walking movers (their ground probe is the cost) among 400 colliders.
void BM_FrameOfWalkingMovers(benchmark::State& state) {
    Camp camp(400);
    for (int i = 0; i < state.range(0); ++i) {
        hl::GameObject* o = camp.scene.CreateObject("Walker");
        o->transform().SetPosition({static_cast<float>(i), 0, 0});
        auto* walker = o->AddComponent<Walker>();
        walker->mover = o->AddComponent<hl::CharacterMover>();
    }
    for (auto _ : state) camp.scene.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfWalkingMovers)->Arg(1)->Arg(30);

}  // namespace
