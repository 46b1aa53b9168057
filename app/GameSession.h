#pragma once
// Everything one run of the game holds: the data, the save database, the platform backends and the
// scene with its engine systems. The headless player drives it with a fixed clock; the window
// drives the same session with the real one.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/async/RoutineScheduler.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/HeadlessKeyboard.h"
#include "engine/platform/JsonLinesAnalyticsSink.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/StaticAppInfo.h"
#include "engine/store/SaveDirectory.h"
#include "engine/store/SqliteStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/OverlayText.h"

namespace hl::game {
class PlayerStorage;
}

namespace hl::app {

struct SessionConfig {
    std::filesystem::path dataDir;
    std::filesystem::path saveDir;  // resolved and created
    std::string scenePath;          // relative to dataDir, e.g. "scenes/camp_winter.json"
    std::uint32_t seed = 1;
    std::string version;
    // Play the quick test recipes: the scene's game flow is switched to its dev mode as soon as the
    // scene is loaded, before the first frame. Nothing reads the mode earlier: recipes are looked
    // up once a player is loaded and resource nodes register then, both after the first frame.
    bool devRecipes = false;
    // Switch on the developers' frame-rate label, which the shipped scenes keep off.
    bool showFps = false;
    // Whether the scene's pictures will be seen (a window, a dump of the drawn world). A run that
    // shows nothing plays the same game without working out what only a frame would show.
    bool drawn = true;
    // Folders searched in order for the scene's baked navigation mesh (BakedNavMeshPath); the
    // first that has one is used when it fits the scene, else the mesh is built at load and a log
    // line says why. Empty: the mesh is built at load without looking for one.
    std::vector<std::filesystem::path> navMeshFolders;
};

class GameSession {
public:
    // Opens the save database and the data. Throws StoreError or LoadError with a message naming
    // the file and the place; nothing is written before the scene runs.
    explicit GameSession(const SessionConfig& config);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The window's real backends in place of the headless recorders; call before LoadScene. Not
    // owned: each must outlive the session.
    void UseHaptics(Haptics* haptics);
    void UseUrlOpener(UrlOpener* opener);
    // The scene's audio backend: the given one in place of the headless one (built with this
    // session's scene). Call before LoadScene.
    void UseAudio(std::unique_ptr<AudioBackend> backend);
    AudioBackend& audio() { return *audio_; }

    // Loads the scene; its components are created and enabled. Throws LoadError.
    // With devRecipes, also switches every game flow of the scene to its dev mode.
    void LoadScene();
    void Step(float dt) { scene_->Step(dt); }
    // The application is about to end: components save what they must, and this returns once
    // every save asked for is in the database (or has failed and said so).
    void Quit();

    Scene& scene() { return *scene_; }
    AssetDatabase& assets() { return *assets_; }
    KeyValueStore& store() { return *store_; }
    game::PlayerStorage& playerStorage() { return *storage_; }
    // From now on every save also writes, in its transaction, the moment `standsAt` answers (asked
    // at each save): when the saved camp was as it is (AwayTime.h). Runs of the game call it;
    // without it no moment is kept.
    void KeepSavedAt(std::function<std::chrono::system_clock::time_point()> standsAt);
    // The development hot keys read this keyboard; a script or test presses keys on it.
    HeadlessKeyboard& keyboard() { return keyboard_; }
    OverlayText& overlay() { return overlay_; }
    const SessionConfig& config() const { return config_; }

private:
    SessionConfig config_;
    AssetKinds assetKinds_;
    ComponentKinds componentKinds_;
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<AssetDatabase> assets_;
    game::PlayerStorage* storage_ = nullptr;  // owned by assets_; writes its saves into store_
    std::function<std::chrono::system_clock::time_point()> savedAt_;
    StaticAppInfo appInfo_;
    RecordingHaptics haptics_;  // headless: the calls are recorded, not felt
    RecordingUrlOpener urls_;
    HeadlessKeyboard keyboard_;  // headless: keys come from whoever presses them
    OverlayText overlay_;        // headless: passes run only when someone asks
    std::unique_ptr<JsonLinesAnalyticsSink> analytics_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<NavWorld> nav_;
    std::unique_ptr<PhysicsWorld> physics_;
    StateBehaviourRegistry behaviours_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<AudioBackend> audio_;  // headless: sounds keep time but are not heard
};

// Where the build puts a scene's baked navigation mesh, relative to a generated data folder:
// "scenes/camp_winter.json" -> "nav/camp_winter.navmesh".
std::string BakedNavMeshPath(const std::string& scenePath);

// Scene file of a biome name ("winter", "western", "grass"), or empty for an unknown name.
std::string SceneForBiome(const std::string& biome);

}  // namespace hl::app
