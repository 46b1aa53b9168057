#include "app/GameSession.h"

#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/nav/NavSceneData.h"
#include "game/GameKinds.h"
#include "game/audio/VibrationController.h"
#include "game/flow/GameManager.h"
#include "game/player/AwayTime.h"
#include "game/player/PlayerStorage.h"
#include "game/player/SaveFailureBanner.h"
#include "game/tools/Metrica.h"
#include "game/tools/ViewFPS.h"

namespace hl::app {

std::string SceneForBiome(const std::string& biome) {
    if (biome == "winter" || biome == "western" || biome == "grass") return "scenes/camp_" + biome + ".json";
    return {};
}

std::string BakedNavMeshPath(const std::string& scenePath) {
    return "nav/" + std::filesystem::path(scenePath).stem().string() + ".navmesh";
}

GameSession::GameSession(const SessionConfig& config) : config_(config), appInfo_(config.version) {
    game::RegisterGameKinds(assetKinds_, componentKinds_);
    game::RegisterGameBehaviours(behaviours_);
    store_ = std::make_unique<SqliteStore>(SaveDirectory::DatabasePath(config.saveDir));
    assets_ = std::make_unique<AssetDatabase>(config.dataDir, assetKinds_, componentKinds_);
    analytics_ = std::make_unique<JsonLinesAnalyticsSink>(config.saveDir / "analytics.jsonl");

    scene_ = std::make_unique<Scene>(config.seed);
    scene_->SetDrawn(config.drawn);
    nav_ = std::make_unique<NavWorld>(*scene_);
    physics_ = std::make_unique<PhysicsWorld>(*scene_);
    animation_ = std::make_unique<AnimationSystem>(*scene_, &behaviours_);
    routines_ = std::make_unique<RoutineScheduler>(*scene_);
    tweens_ = std::make_unique<TweenManager>(*scene_);
    // No record of the plays: nothing reads it here, and a whole game plays thousands of sounds.
    audio_ = std::make_unique<HeadlessAudioBackend>(*scene_, /*keepRecord=*/false);
    scene_->SetService<AppInfo>(&appInfo_);
    scene_->SetService<UrlOpener>(&urls_);
    scene_->AddSystem(FrameStage::Input, &keyboard_);
    scene_->SetService<KeyboardState>(&keyboard_);
    scene_->SetService<OverlayText>(&overlay_);
    game::VibrationController::SetHaptics(&haptics_);
    game::Metrica::SetSink(analytics_.get());

    // The save store is shared by every component that names it; give it the database first.
    storage_ = assets_->Load<game::PlayerStorage>("core/player_storage.json");
    storage_->SetStore(store_.get());
    storage_->SetRandom(&scene_->random());
}

GameSession::~GameSession() {
    audio_.reset();
    tweens_.reset();
    routines_.reset();
    animation_.reset();
    nav_.reset();
    physics_.reset();
    scene_.reset();  // components save on destruction while the store still exists
    // The last save is in the database before the session ends, and the writer thread is gone
    // before the store closes.
    storage_->SetStore(nullptr);
    storage_->SetSaveCompanion({});
    game::Metrica::SetSink(nullptr);
    game::VibrationController::SetHaptics(nullptr);
}

void GameSession::Quit() {
    scene_->ApplicationQuit();
    storage_->WaitForSaves();
}

void GameSession::KeepSavedAt(std::function<std::chrono::system_clock::time_point()> standsAt) {
    savedAt_ = std::move(standsAt);
    storage_->SetSaveCompanion([this] {
        return std::vector<StoreEntry>{{game::SavedAtKey(storage_->saveKeyString), game::FormatSavedAt(savedAt_())}};
    });
}

void GameSession::UseHaptics(Haptics* haptics) { game::VibrationController::SetHaptics(haptics ? haptics : &haptics_); }

void GameSession::UseUrlOpener(UrlOpener* opener) { scene_->SetService<UrlOpener>(opener ? opener : &urls_); }

void GameSession::UseAudio(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    audio_ = std::move(backend);
    scene_->SetService<AudioBackend>(audio_.get());
}

void GameSession::LoadScene() {
    SceneLoader(*assets_).Load(*scene_, config_.scenePath);
    if (config_.devRecipes) {
        // The flow copied its field into the process-wide setting when it was created; change
        // both so that the component and the setting keep agreeing.
        for (game::GameManager* flow : scene_->FindAll<game::GameManager>()) flow->isDevMode = true;
        game::GameSettings::IsDevMode = true;
    }
    if (config_.showFps)
        for (game::ViewFPS* fps : scene_->FindAll<game::ViewFPS>()) fps->SetEnabled(true);
    // The flow loads and saves the camp through its save store at every step; a scene that does
    // not name one is a data error, told here rather than as a crash at the first save.
    for (game::GameManager* flow : scene_->FindAll<game::GameManager>())
        if (!flow->playerStorageSO)
            throw LoadError(config_.scenePath, flow->gameObject().Name() + ": GameManager.playerStorageSO",
                            "is not set; the game flow needs the save store");
    // Every camp, whatever its scene, tells its player when the saves stop reaching the disk.
    for (game::GameManager* flow : scene_->FindAll<game::GameManager>()) {
        scene_->CreateObject("SaveFailureBanner")->AddComponent<game::SaveFailureBanner>()->playerStorageSO =
            flow->playerStorageSO;
        break;
    }
    // A scene without walkable ground (the interface-only camp of early builds) simply has no
    // navigation; a scene that has ground but cannot build is a data error.
    if (!scene_->FindAll<NavSurface>().empty()) {
        NavBuildResult built;
        if (config_.navMeshFolders.empty()) {
            built = nav_->Build();
        } else {
            const std::string baked = BakedNavMeshPath(config_.scenePath);
            std::filesystem::path file = config_.navMeshFolders.front() / baked;
            std::error_code ec;
            for (const std::filesystem::path& folder : config_.navMeshFolders)
                if (std::filesystem::exists(folder / baked, ec)) {
                    file = folder / baked;
                    break;
                }
            built = nav_->Build(NavBakedSource{file, config_.scenePath});
        }
        if (!built.ok) throw LoadError(config_.scenePath, "navigation", built.error);
    }
}

}  // namespace hl::app
