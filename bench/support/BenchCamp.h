#pragma once
// A camp for the benchmarks: the shipped winter scene in a scratch save folder, played by the
// autoplayer at the fixed 1/60 s step, with survivors added the way the game adds them (the
// world controller's ready survivor: a new record in the player, taken in at once, given its
// sub-tasks by the dispatcher like everyone else). The folder is removed when the camp goes.
#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "game/tasks/UnitTask.h"

namespace hl::game {
class PlayerStorage;
class WorldController;
}  // namespace hl::game

namespace hl::bench {

constexpr float kFrame = 1.0f / 60.0f;

// Whether the camp is played as a window shows it, or as the headless player plays it, working out
// nothing that only a picture would show.
enum class CampSight {
    Drawn,
    Unseen
};

class BenchCamp {
public:
    // Opens the session over the source data (or `dataDir`, a benchmark's own copy of it) and loads
    // the scene; `name` keeps the scratch folders of several camps in one process apart. Throws
    // what the session throws.
    explicit BenchCamp(const std::string& name, bool devRecipes = false, const std::filesystem::path& dataDir = {},
                       CampSight sight = CampSight::Drawn);
    ~BenchCamp();
    BenchCamp(const BenchCamp&) = delete;
    BenchCamp& operator=(const BenchCamp&) = delete;

    // One frame: the scene's step and the autoplayer's turn.
    void Frame() {
        session_->Step(kFrame);
        player_.AfterFrame(kFrame);
    }
    // Plays `minutes` of simulated time, or until the autoplayer stops (a failed tap, which
    // Failure() then names).
    void PlayMinutes(double minutes);
    // Plays until every technology is at its last level or `maxMinutes` have passed; true when the
    // goal was reached.
    bool PlayToEnd(double maxMinutes);

    // Adds `count` survivors through the world controller's ready-survivor path. False when the
    // scene has no world controller or the level has not started.
    bool AddReadySurvivors(int count);

    int Survivors() const;                                 // survivor objects in the world
    int SurvivorsWithTask() const;                         // of those, holding a sub-task
    int SurvivorsWithTask(game::UnitTaskType kind) const;  // holding a sub-task of that kind
    int SurvivorsInCrowd() const;                          // standing in the navigation crowd (walking agent or standing obstacle)

    double SimulatedSeconds() const { return player_.Clock(); }
    const std::string& Failure() const { return player_.Failure(); }
    app::GameSession& session() { return *session_; }
    app::Autoplayer& autoplayer() { return player_; }
    game::PlayerStorage& playerStorage();

private:
    game::WorldController* World() const;

    std::filesystem::path saveDir_;
    std::unique_ptr<app::GameSession> session_;
    app::Autoplayer player_;
};

// The session configuration the benchmarks use: source data (or `dataDir`), the winter scene, the
// given scratch save folder (created empty), drawn or played unseen.
app::SessionConfig BenchConfig(const std::filesystem::path& saveDir, bool devRecipes,
                               const std::filesystem::path& dataDir = {}, CampSight sight = CampSight::Drawn);
// A fresh scratch folder under the temporary directory, named for `name` and this process.
std::filesystem::path ScratchFolder(const std::string& name);

}  // namespace hl::bench
