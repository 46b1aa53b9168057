/*
 * Runs a game session frame by frame under the autoplayer and counts the survivors in it. The
 * constructor picks a scratch folder, builds the session from BenchConfig, loads the scene and
 * only then attaches the player; the destructor undoes this in reverse. Both play loops go through
 * Frame() and stop early once the player reports a failure. The counts look the world controller
 * up afresh on each call and give 0 when the scene has none.
 */
#include "bench/support/BenchCamp.h"

#include <unistd.h>

#include <cmath>
#include <system_error>

#include "app/DataLocator.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/store/SaveDirectory.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/InjuredController.h"
#include "game/survivors/WorldController.h"

namespace hl::bench {

// The process id keeps parallel runs apart, but two live camps in one process need different
// names: the second would delete the first one's folder. Only leftovers are removed here; the
// folder itself is not created.
std::filesystem::path ScratchFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("hl_bench_" + name + "_" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return dir;
}

app::SessionConfig BenchConfig(const std::filesystem::path& saveDir, bool devRecipes,
                               const std::filesystem::path& dataDir, CampSight sight) {
    app::SessionConfig config;
    config.dataDir = dataDir.empty() ? std::filesystem::path(HEARTHLINE_SOURCE_DATA_DIR) : dataDir;
    config.saveDir = SaveDirectory::Prepare(saveDir);
    config.scenePath = app::SceneForBiome("winter");
    config.navMeshFolders = app::GeneratedDataFolders(config.dataDir);  // the mesh the build baked, as the game finds it
    config.devRecipes = devRecipes;
    config.drawn = sight == CampSight::Drawn;
    return config;
}

BenchCamp::BenchCamp(const std::string& name, bool devRecipes, const std::filesystem::path& dataDir, CampSight sight)
    : saveDir_(ScratchFolder(name)) {
    // saveDir_ is declared before session_, so the path is already set when the configuration
    // reads it.
    session_ = std::make_unique<app::GameSession>(BenchConfig(saveDir_, devRecipes, dataDir, sight));
    session_->LoadScene();
    player_.Attach(*session_);
}

BenchCamp::~BenchCamp() {
    // The player was attached to this session, so it lets go while the session still exists; the
    // folder goes last, after the session that saves into it.
    player_.Detach();
    session_->Quit();
    session_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(saveDir_, ignored);
}

void BenchCamp::PlayMinutes(double minutes) {
    // Minutes become 1/60 s frames: 20 minutes give 72000, and 10.0 / 60.0 gives 600, with lround
    // absorbing the floating-point error.
    const auto frames = std::lround(minutes * 60.0 * 60.0);
    for (long f = 0; f < frames && player_.Failure().empty(); ++f) Frame();
}

bool BenchCamp::PlayToEnd(double maxMinutes) {
    const auto frames = std::lround(maxMinutes * 60.0 * 60.0);
    // The goal is tested before each frame, so a camp already there plays none.
    for (long f = 0; f < frames && !player_.GoalReached() && player_.Failure().empty(); ++f) Frame();
    return player_.GoalReached();
}

game::WorldController* BenchCamp::World() const {
    auto worlds = session_->scene().FindAll<game::WorldController>();
    return worlds.empty() ? nullptr : worlds.front();
}

game::PlayerStorage& BenchCamp::playerStorage() {
    // Needs a loaded scene with a GameManager in it, as the first one found is used unchecked.
    return *session_->scene().FindAll<game::GameManager>().front()->playerStorageSO;
}

bool BenchCamp::AddReadySurvivors(int count) {
    game::WorldController* world = World();
    if (!world || !player_.LevelStarted()) return false;
    for (int i = 0; i < count; ++i) world->AddNewReadyInjured();
    return true;
}

int BenchCamp::Survivors() const {
    game::WorldController* world = World();
    if (!world) return 0;
    int n = 0;
    // The controller list can hold null entries, which are not survivors.
    for (const auto& c : world->InjuredControllers()) n += c ? 1 : 0;
    return n;
}

int BenchCamp::SurvivorsWithTask() const {
    game::WorldController* world = World();
    if (!world) return 0;
    int n = 0;
    for (const auto& c : world->InjuredControllers())
        if (c && c->ConcreteInjured().InjuredTask()) ++n;
    return n;
}

int BenchCamp::SurvivorsWithTask(game::UnitTaskType kind) const {
    game::WorldController* world = World();
    if (!world) return 0;
    int n = 0;
    for (const auto& c : world->InjuredControllers())
        if (c && c->ConcreteInjured().InjuredTask() && c->ConcreteInjured().InjuredTask()->GetTaskType() == kind) ++n;
    return n;
}

int BenchCamp::SurvivorsInCrowd() const {
    game::WorldController* world = World();
    if (!world) return 0;
    int n = 0;
    for (const auto& c : world->InjuredControllers()) {
        if (!c) continue;
        GameObject& body = c->gameObject();
        auto* agent = body.GetComponentInChildren<NavAgent>();
        auto* obstacle = body.GetComponentInChildren<NavObstacle>();
        // One survivor adds at most one, even with both agent and obstacle on the mesh.
        if ((agent && agent->IsOnMesh()) || (obstacle && obstacle->IsOnMesh())) ++n;
    }
    return n;
}

}  // namespace hl::bench
