// The whole camp plays itself: the real scene, headless, from an empty save, with the autoplayer
// on the quick test recipes, until every technology is at its last level. Every frame the counts
// that the camp's rules keep consistent are checked; a second run is saved and restarted every
// 37 simulated seconds and must end the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include <unistd.h>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "engine/store/SaveDirectory.h"
#include "game/core/GameStorage.h"
#include "game/player/Injured.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/player/PlayerWarehouse.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/UnitTask.h"

namespace hl::app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerMinute = 60 * 60;
// The quick recipes finish in about 23 simulated minutes; the bound only stops a stuck camp.
constexpr int kMaxMinutes = 60;

int CountOf(const std::vector<game::ResourceUnit>& units, game::ResourceType type) {
    for (const game::ResourceUnit& u : units)
        if (u.ResourceType() == type) return u.ResourceCount();
    return 0;
}

// One run of the game after another on the same save folder, as a player quitting and coming back.
class Camp {
public:
    explicit Camp(const std::string& name) {
        saveDir_ = std::filesystem::temp_directory_path() / ("hl_autoplay_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(saveDir_);
        config_.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
        config_.saveDir = SaveDirectory::Prepare(saveDir_);
        config_.scenePath = SceneForBiome("winter");
        config_.devRecipes = true;
    }
    ~Camp() {
        Close();
        std::filesystem::remove_all(saveDir_);
    }

    void Open(Autoplayer& player) {
        session_ = std::make_unique<GameSession>(config_);
        session_->LoadScene();
        storage_ = session_->assets().Load<game::PlayerStorage>("core/player_storage.json");
        maxBusy_ = session_->assets()
                       .Load<game::GameStorage>("config/game_storage.json")
                       ->GameBaseParameters()
                       .MaxBusyInjured();
        player.Attach(*session_);
    }
    void Close(Autoplayer* player = nullptr) {
        if (!session_) return;
        if (player) player->Detach();
        session_->Quit();
        session_.reset();
    }
    void Step() { session_->Step(kFrame); }

    game::Player& ThePlayer() { return storage_->ConcretePlayer(); }

    // The first broken count, or empty when every count holds.
    std::string BrokenCount() {
        game::Player& player = ThePlayer();
        std::ostringstream why;
        if (const game::GameTask* task = player.CurrentTask().get();
            task && task->GetTaskStatus() == game::TaskStatus::InProgress) {
            for (const game::ResourceUnit& need : task->NecessaryResources()) {
                int delivered = CountOf(task->DeliveredResources(), need.ResourceType());
                int reserved = CountOf(task->ReservedResources(), need.ResourceType());
                if (delivered < 0 || reserved < 0 || delivered + reserved > need.ResourceCount())
                    why << "task: resource " << static_cast<int>(need.ResourceType()) << " delivered " << delivered
                        << " + reserved " << reserved << " beyond needed " << need.ResourceCount() << "; ";
            }
            if (task->BusySurvivors() < 0 || task->BusySurvivors() > maxBusy_)
                why << "task: " << task->BusySurvivors() << " busy survivors, at most " << maxBusy_ << "; ";
        }
        // Units still owed by the survivors' sub-tasks: all of them until unloading starts, then
        // what is left in the load.
        std::map<game::ResourceType, int> owedToSite, owedToWarehouse;
        int holdingGlobalWork = 0;
        for (const auto& survivor : player.Injureds()) {
            const game::UnitTask* sub = survivor->InjuredTask().get();
            if (!sub || sub->GetTaskStatus() != game::TaskStatus::InProgress) continue;
            if (sub->GetTaskClass() == game::UnitTaskClass::Global) ++holdingGlobalWork;
            int owed = survivor->GetInjuredState() == game::InjuredState::Unloading ? sub->GetCollectedCount()
                                                                                    : sub->NeedResources().ResourceCount();
            if (sub->GetTaskType() == game::UnitTaskType::DeliveryToConstruction)
                owedToSite[sub->NeedResources().ResourceType()] += owed;
            else if (sub->GetTaskType() == game::UnitTaskType::DeliveryToWarehouse)
                owedToWarehouse[sub->NeedResources().ResourceType()] += owed;
        }
        if (const game::GameTask* task = player.CurrentTask().get();
            task && task->GetTaskStatus() == game::TaskStatus::InProgress)
        {
            if (task->BusySurvivors() != holdingGlobalWork)
                why << "task: " << task->BusySurvivors() << " busy but " << holdingGlobalWork
                    << " survivors hold its work; ";
            for (const game::ResourceUnit& need : task->NecessaryResources())
                if (int reserved = CountOf(task->ReservedResources(), need.ResourceType());
                    reserved != owedToSite[need.ResourceType()])
                    why << "task: resource " << static_cast<int>(need.ResourceType()) << " reserved " << reserved
                        << " but survivors owe " << owedToSite[need.ResourceType()] << "; ";
        }
        for (const auto& wh : player.PlayerWarehouses()) {
            int type = static_cast<int>(wh->GetResourceType());
            int promised = wh->AllCells() - wh->ResourceCells() - wh->FreeCells();
            if (promised != owedToWarehouse[wh->GetResourceType()])
                why << "warehouse " << type << ": " << promised << " cells promised but survivors owe "
                    << owedToWarehouse[wh->GetResourceType()] << "; ";
            if (wh->ReservedResources() < 0 || wh->ReservedResources() > wh->ResourceCells() ||
                wh->ResourceCells() > wh->AllCells())
                why << "warehouse " << type << ": ordered " << wh->ReservedResources() << ", stock "
                    << wh->ResourceCells() << ", capacity " << wh->AllCells() << "; ";
            if (wh->FreeCells() < 0 || wh->FreeCells() > wh->AllCells() - wh->ResourceCells())
                why << "warehouse " << type << ": " << wh->FreeCells() << " free cells with stock "
                    << wh->ResourceCells() << " of " << wh->AllCells() << "; ";
        }
        return why.str();
    }

private:
    std::filesystem::path saveDir_;
    SessionConfig config_;
    std::unique_ptr<GameSession> session_;
    game::PlayerStorage* storage_ = nullptr;
    int maxBusy_ = 0;
};

std::map<game::TechnologyType, int> Levels(game::Player& player) {
    std::map<game::TechnologyType, int> levels;
    for (const game::Technology& t : player.PlayerTechnologies())
        if (t.TechnologyLevel() > 0) levels[t.TechnologyType()] = t.TechnologyLevel();
    return levels;
}

// Plays until the goal or the bound; with restartEverySeconds > 0 the game is quit and started
// again every that many simulated seconds. Fails the test at the first broken count.
std::map<game::TechnologyType, int> PlayToTheEnd(const std::string& name, int restartEverySeconds,
                                                 int* restarts = nullptr) {
    Camp camp(name);
    Autoplayer player;
    camp.Open(player);
    bool reached = false;
    for (int frame = 1; frame <= kMaxMinutes * kFramesPerMinute && !reached; ++frame) {
        camp.Step();
        player.AfterFrame(kFrame);
        std::string broken = camp.BrokenCount();
        if (!broken.empty()) {
            ADD_FAILURE() << name << " at " << player.Clock() << " s: " << broken << "\n" << player.ProgressLine();
            break;
        }
        if (frame % 60 == 0) reached = player.GoalReached();
        if (!reached && restartEverySeconds > 0 && frame % (restartEverySeconds * 60) == 0) {
            camp.Close(&player);
            camp.Open(player);
            if (restarts) ++*restarts;
        }
    }
    EXPECT_TRUE(reached) << name << ": not every technology at its last level after " << kMaxMinutes
                         << " simulated minutes\n"
                         << player.ProgressLine() << "\n"
                         << player.Summary();
    auto levels = Levels(camp.ThePlayer());
    camp.Close(&player);
    return levels;
}

TEST(Autoplay, TheCampCompletesEveryTechnologyAndKeepsItsCountsWhetherOrNotItIsRestarted) {
    auto straight = PlayToTheEnd("straight", 0);
    // An interval that matches no work cycle, so that restarts fall in the middle of every kind
    // of work: walking, collecting, smelting, unloading, building.
    int restarts = 0;
    auto restarted = PlayToTheEnd("restarted", 37, &restarts);
    EXPECT_GE(restarts, 20) << "the restarted run should have been interrupted many times";
    EXPECT_EQ(straight, restarted);
    EXPECT_GE(straight.size(), 18u);
}

}  // namespace
}  // namespace hl::app
