#pragma once
// A small world for node, warehouse, biome and particle tests: a scene with its routine
// scheduler, a loaded player, the registry, a node animator that only records triggers, and
// recordings of the effect and sound requests. Frames are fixed 1/60 s steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/async/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/store/MemoryStore.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameSettings.h"
#include "game/player/PlayerStorage.h"
#include "game/world/ParticleController.h"
#include "game/world/ResourceController.h"

namespace hl::game::testing {

struct EffectRequest {
    Vec3 position;
    ParticleType type;
};

// Data files written for one test into a fresh folder, read through an AssetDatabase.
class TempDataFolder {
public:
    explicit TempDataFolder(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                ("hearthline_" + name + "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~TempDataFolder() { std::filesystem::remove_all(root_); }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        storage.SetStore(&store);
        storage.SetRandom(&scene.random());
        storage.LoadPlayer();  // a new player at stage 1; no node exists yet to hear it
        nodeAnimation.triggers = {"Raise", "Empty", "Restore"};
        nodeAnimation.clips.push_back(AnimationClip{"idle", 1.0f, {}});
        nodeAnimation.states.push_back(AnimatorState{"Idle", "idle", 1.0f, true, {}});
        nodeAnimation.defaultState = "Idle";
        nodeAnimation.Build();
        ParticleController::PlayParticleAction.SubscribeFn(
            this, [this](Vec3 at, ParticleType type) { effects.push_back({at, type}); });
        SoundManagerEvents::PlaySomeSoundOnce.SubscribeFn(this, [this](SoundType s) { sounds.push_back(s); });
    }
    void TearDown() override {
        ParticleController::PlayParticleAction.UnsubscribeFn(this);
        SoundManagerEvents::PlaySomeSoundOnce.UnsubscribeFn(this);
        GameSettings::IsDevMode = false;
    }

    Player& player() { return storage.ConcretePlayer(); }

    // An ordinary node with a body, a visible part and an animator, born at once (it spawns).
    // `configure` runs on the dormant component, before any life-cycle call.
    template <class Configure>
    ResourceController* MakeNode(const std::string& name, Configure configure, GameObject* parent = nullptr) {
        GameObject* object = scene.CreateDormant(name, parent);
        auto* node = object->AddComponent<ResourceController>();
        node->playerStorageSO = &storage;
        node->dependencyContainerSO = &registry;
        GameObject* visible = scene.CreateDormant("Visible", object);
        node->hiddenKind = &visible->transform();
        node->resourceBody = &scene.CreateDormant("Body", visible)->transform();
        auto* animator = object->AddComponent<Animator>();
        animator->controller = &nodeAnimation;
        node->resAnimator = animator;
        configure(*node);
        if (!parent) scene.Birth(object);
        return node;
    }
    ResourceController* MakeNode(const std::string& name, ResourceType type, int count) {
        return MakeNode(name, [&](ResourceController& n) {
            n.resourceType = type;
            n.resourceCount = count;
        });
    }

    // Whether the node's animator holds the trigger; clears it, so each test step reads afresh.
    static bool Took(ResourceController& node, const char* trigger) {
        Animator* animator = node.resAnimator.Get();
        bool set = animator->IsTriggerSet(trigger);
        animator->ResetTrigger(trigger);
        return set;
    }
    bool Registered(const ResourceController* node) const {
        for (const auto& ref : registry.Resources())
            if (ref.Get() == node) return true;
        return false;
    }
    static bool Shown(const ResourceController& node) { return node.hiddenKind->gameObject().ActiveSelf(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(1.0f / 60.0f);
    }

    MemoryStore store;
    PlayerStorage storage;
    DependencyContainer registry;
    AnimatorController nodeAnimation;
    Scene scene;
    RoutineScheduler routines{scene};
    std::vector<EffectRequest> effects;
    std::vector<SoundType> sounds;
};

}  // namespace hl::game::testing
