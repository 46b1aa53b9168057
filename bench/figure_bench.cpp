// Posing cost for a camp of survivors, as the renderer pays it every frame: each survivor's figure
// posed from its animator, its tool and two backpack loads asked for their attachment. Target:
// 200 survivors in well under a millisecond on a phone-class core. And the one-time cost of
// generating every shipped texture at load.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "engine/render/FigurePoser.h"
#include "engine/render/RenderKinds.h"
#include "engine/render/TextureLibrary.h"

namespace {

using namespace hl;

// The member order matters: the database is built from the two kind tables, so they must be
// declared, and thus constructed, before it. The comma expression in the initialiser fills both
// tables before the database's constructor runs.
struct ShippedData {
    ShippedData()
        : database(HEARTHLINE_SOURCE_DATA_DIR, (RegisterRenderKinds(assets, components), assets), components) {}
    AssetKinds assets;
    ComponentKinds components;
    AssetDatabase database;
};

// With no transitions or triggers, the animators stay in the default Walk state for the whole run,
// which keeps the posing work alike between runs.
AnimatorController WorkController() {
    AnimatorController c;
    c.defaultState = "Walk";
    c.clips = {{"walk", 0.8f, {}}, {"axe_chop", 1.0f, {}}};
    c.states = {{"Walk", "walk", 1.0f, true, {}}, {"Felling", "axe_chop", 1.0f, true, {}}};
    c.Build();
    return c;
}

// Holds plain pointers into the scene, so it is usable only while the scene and these objects
// live.
struct Survivor {
    const Renderer* figure;
    std::vector<const GameObject*> carried;  // the tool, two loads
};

void BM_PoseCamp(benchmark::State& state) {
    ShippedData data;
    const MeshLibrary meshes = MeshLibrary::Load(data.database);
    const FigurePoses poses = FigurePoses::Load(data.database, meshes);
    // The animators keep a pointer to this controller, so it is declared before the scene and
    // outlives them.
    const AnimatorController controller = WorkController();
    Scene scene;
    std::vector<Survivor> survivors;
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* root = scene.CreateObject("Survivor" + std::to_string(i));
        // Lays the figures out in rows of 20, one unit apart: survivor 47 stands at x 7, z 2.
        root->transform().SetPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
        auto* animator = root->AddComponent<Animator>();
        animator->controller = &controller;
        animators.push_back(animator);
        GameObject* body = scene.CreateObject("Body", root);
        auto* figure = scene.CreateObject("Figure", body)->AddComponent<SkinnedMesh>();
        figure->SetSharedMesh("survivor");
        GameObject* hand = scene.CreateObject("Hand", body);
        GameObject* axe = scene.CreateObject("Axe", hand);
        axe->AddComponent<MeshRenderer>()->mesh = "tool_axe";
        GameObject* backpack = scene.CreateObject("Backpack", body);
        GameObject* wood = scene.CreateObject("Wood", scene.CreateObject("Cell0", backpack));
        GameObject* stone = scene.CreateObject("Stone", scene.CreateObject("Cell1", backpack));
        survivors.push_back({figure, {axe, wood, stone}});
    }
    // Staggers the figures so that they are not all posed at the same clip time. With 60 of them
    // the offsets run from 0 to 0.767 s, just inside the 0.8 s walk clip.
    for (std::size_t i = 0; i < animators.size(); ++i) animators[i]->Advance(0.013f * static_cast<float>(i));
    FigurePoser poser(meshes, poses);
    for (auto _ : state) {
        // Each iteration stands for one rendered frame: the poser is told to begin, then every
        // survivor asks for one pose and three attachments.
        poser.Begin();
        for (const Survivor& s : survivors) {
            benchmark::DoNotOptimize(poser.PoseOf(*s.figure));
            for (const GameObject* object : s.carried) benchmark::DoNotOptimize(poser.AttachmentOf(*object));
        }
        // Moves the animators on outside the timed part, so the next iteration has new poses to
        // work out while the cost of animation stays out of the result.
        state.PauseTiming();
        for (Animator* a : animators) a->Advance(1.0f / 60.0f);
        state.ResumeTiming();
    }
    // An item is one survivor, its figure's pose and three attachments together.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PoseCamp)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

// Loading the library happens once, outside the timing; an iteration generates every named
// texture, so the result is the total for the set and not the cost of one.
void BM_GenerateShippedTextures(benchmark::State& state) {
    ShippedData data;
    const TextureLibrary textures = TextureLibrary::Load(data.database);
    for (auto _ : state)
        for (const std::string& name : textures.Names()) benchmark::DoNotOptimize(textures.Generate(name));
}
BENCHMARK(BM_GenerateShippedTextures)->Unit(benchmark::kMillisecond);

}  // namespace
