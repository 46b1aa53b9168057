// The data loaders on any file: the input is loaded as a data asset (the configuration, the
// survivors' state graph, the sound catalogue, a prefab, ...) and as a scene, with the game's
// kinds registered, exactly as the game loads its own files. A bad file must end in a LoadError;
// any other exception, a crash or a sanitizer report is a fault.
//
// The loaders read files under a data folder, so the input is written to a scratch data folder
// whose other entries link to the shipped data: references to real assets resolve as they do in
// the game, and nothing is ever written into the shipped data.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/SceneLoader.h"
#include "engine/async/RoutineScheduler.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavSceneData.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/StaticAppInfo.h"
#include "engine/render/FigurePose.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshData.h"
#include "engine/render/TextureLibrary.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenManager.h"
#include "fuzz/FuzzCheck.h"
#include "game/GameKinds.h"
#include "game/audio/SoundsStorage.h"
#include "game/core/GameStorage.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/state/UnitStateGraph.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInputPath = "fuzz/input.json";

// A data folder of its own for this process: "fuzz/" is real, every shipped folder is a link.
class ScratchData {
public:
    ScratchData() {
        std::string pattern = (fs::temp_directory_path() / "hearthline-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) hl::fuzz::Fail("cannot make a scratch data folder");
        root_ = pattern;
        for (const fs::directory_entry& entry : fs::directory_iterator(HEARTHLINE_SOURCE_DATA_DIR))
            if (entry.is_directory()) fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
        fs::create_directory(root_ / "fuzz");
    }
    ~ScratchData() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);  // removes the links themselves, never what they point to
    }
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
};

struct Kinds {
    hl::AssetKinds assets;
    hl::ComponentKinds components;
    hl::StateBehaviourRegistry behaviours;
    Kinds() {
        // The loaders' progress lines ("built the navigation mesh") would flood the fuzzer's
        // output; they are still formatted, only not printed.
        hl::log::SetSink([](std::string_view) {});
        hl::game::RegisterGameKinds(assets, components);
        hl::game::RegisterGameBehaviours(behaviours);
    }
};

const ScratchData& Data() {
    static const ScratchData data;
    return data;
}

const Kinds& GameKinds() {
    static const Kinds kinds;
    return kinds;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream file(Data().Root() / kInputPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file.flush()) hl::fuzz::Fail("cannot write the input into the scratch data folder");
}

template <class Step>
void ExpectOnlyLoadErrors(const char* what, Step step) {
    try {
        step();
    } catch (const hl::LoadError&) {
    } catch (const std::exception& e) {
        hl::fuzz::Fail(std::string(what) + " threw something other than a LoadError: " + e.what());
    }
}

// One database for every asset kind: the first Load reads the file whatever its kind, the others
// ask for the same asset as another type and must be told it is not one.
void LoadAsAssets(const Kinds& kinds) {
    hl::AssetDatabase db(Data().Root(), kinds.assets, kinds.components);
    ExpectOnlyLoadErrors("loading a GameStorage", [&] { db.Load<hl::game::GameStorage>(kInputPath); });
    ExpectOnlyLoadErrors("loading a UnitStateGraph", [&] { db.Load<hl::game::UnitStateGraph>(kInputPath); });
    ExpectOnlyLoadErrors("loading a SoundsStorage", [&] { db.Load<hl::game::SoundsStorage>(kInputPath); });
    ExpectOnlyLoadErrors("loading a Prefab", [&] { db.Load<hl::Prefab>(kInputPath); });
    // A mesh file that loads must build: the builder trusts what the reader checked.
    ExpectOnlyLoadErrors("loading and building a MeshFamily", [&] {
        for (const hl::MeshDefinition& mesh : db.Load<hl::MeshFamily>(kInputPath)->meshes) hl::BuildMesh(mesh);
    });
    // A pose file that compiles against the shipped meshes must pose at any phase.
    ExpectOnlyLoadErrors("loading, compiling and posing FigurePoses", [&] {
        const hl::FigurePoseSet& set = *db.Load<hl::FigurePoseSet>(kInputPath);
        const hl::MeshLibrary meshes = hl::MeshLibrary::Load(db);
        const hl::FigurePoses poses = hl::FigurePoses::Build(set, meshes);
        for (const std::string& mesh : poses.Meshes())
            for (const auto& [clip, pose] : poses.Find(mesh)->clips)
                for (float phase : {0.0f, 0.37f, 1.0f, -2.5f}) hl::PoseBones(*meshes.Find(mesh), poses, mesh, {clip, phase});
    });
    // A texture file that loads must generate (a few textures: each is up to 256 x 256 pixels).
    ExpectOnlyLoadErrors("loading a TextureSet and generating textures", [&] {
        const hl::TextureLibrary textures = hl::TextureLibrary::Load(db, kInputPath);
        const std::vector<std::string> names = textures.Names();
        for (std::size_t i = 0; i < names.size() && i < 4; ++i) textures.Generate(names[i]);
    });
    ExpectOnlyLoadErrors("loading any asset", [&] { db.LoadAsset(kInputPath); });
}

// The scene as the game session sets it up: its systems and services, and the player's storage
// on a store of its own; navigation is built when the scene has ground, as the session does.
void LoadAsScene(const Kinds& kinds) {
    hl::AssetDatabase db(Data().Root(), kinds.assets, kinds.components);
    hl::MemoryStore store;
    hl::StaticAppInfo appInfo("fuzz");
    hl::RecordingUrlOpener urls;
    auto* storage = db.Load<hl::game::PlayerStorage>("core/player_storage.json");
    storage->SetStore(&store);
    {
        hl::Scene scene(1);
        hl::NavWorld nav(scene);
        hl::PhysicsWorld physics(scene);
        hl::AnimationSystem animation(scene, &kinds.behaviours);
        hl::RoutineScheduler routines(scene);
        hl::TweenManager tweens(scene);
        hl::HeadlessAudioBackend audio(scene);
        scene.SetService<hl::AppInfo>(&appInfo);
        scene.SetService<hl::UrlOpener>(&urls);
        storage->SetRandom(&scene.random());
        ExpectOnlyLoadErrors("loading a scene", [&] {
            hl::SceneLoader(db).Load(scene, kInputPath);
            if (!scene.FindAll<hl::NavSurface>().empty()) nav.Build();
        });
    }
    storage->SetRandom(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Kinds& kinds = GameKinds();
    WriteInput(data, size);
    LoadAsAssets(kinds);
    LoadAsScene(kinds);
    return 0;
}
