// The whole camp plays itself: the real scene, headless, from an empty save, with the autoplayer
// on the quick test recipes, until every technology is at its last level. Every frame the counts
// that the camp's rules keep consistent are checked, and every survivor holding a sub-task must
// keep getting on with it; a second run is saved and restarted every
// 37 simulated seconds and must end the same way. Every save either run writes must read back
// with nothing to refuse or repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <unistd.h>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/store/SaveDirectory.h"
#include "game/GameKinds.h"
#include "game/core/GameStorage.h"
#include "game/player/CampCounts.h"
#include "game/player/Injured.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/player/PlayerWarehouse.h"
#include "game/player/SaveFormat.h"
#include "game/survivors/InjuredController.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/UnitTask.h"
#include "game/ui/TutorialPoint.h"
#include "game/ui/TutorialStorage.h"
#include "game/ui/TutorialSystem.h"
#include "tests/support/Frame.h"

namespace hl::app {
namespace {

constexpr int kFramesPerMinute = 60 * 60;
// The quick recipes finish in about 23 simulated minutes; the bound only stops a stuck camp.
constexpr int kMaxMinutes = 60;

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
    hl::Scene& scene() { return session_->scene(); }

    game::Player& ThePlayer() { return storage_->ConcretePlayer(); }

    // The first broken count, or empty when every count holds.
    std::string BrokenCount() {
        std::vector<std::string> broken = game::BrokenCampCounts(ThePlayer(), maxBusy_);
        return broken.empty() ? std::string() : ::testing::PrintToString(broken);
    }

    // What is wrong with the save the game wrote since the last call, or empty: the game must
    // never write a save that its own loader would refuse or have to repair.
    std::string BrokenNewSave() {
        std::optional<std::string> text = session_->store().Find("_playerSave");
        if (!text || *text == lastSave_) return {};
        lastSave_ = *text;
        ++savesChecked_;
        game::PlayerReadResult read = game::ReadPlayerSave(*text);
        if (!read) return "the loader refuses the save: " + read.error;
        game::RepairCampCounts(*read.player, maxBusy_, read.repairs);
        return read.repairs.empty() ? std::string() : "the loader repairs the save: " + ::testing::PrintToString(read.repairs);
    }
    int SavesChecked() const { return savesChecked_; }

private:
    std::filesystem::path saveDir_;
    SessionConfig config_;
    std::unique_ptr<GameSession> session_;
    game::PlayerStorage* storage_ = nullptr;
    int maxBusy_ = 0;
    std::string lastSave_;
    int savesChecked_ = 0;
};

// Every survivor that holds a sub-task must get on with it: walk, work, deliver, warm up, or (a
// builder waiting for its site's resources) see the site's task advance. One that does none of
// these for kStallSeconds of play is stuck, and a stuck survivor can stop the whole camp.
class StallWatch {
public:
    static constexpr float kStallSeconds = 60.0f;

    // Forgets every survivor: a restart brings them back as new records.
    void Restart() { watched_.clear(); }

    // After each frame; the first stuck survivor, described, or empty.
    std::string AfterFrame(hl::Scene& scene, game::Player& player, float dt) {
        const game::GameTask* global = player.CurrentTask().get();
        int globalProgress = 0;
        if (global) {
            for (const auto& unit : global->DeliveredResources()) globalProgress += unit.ResourceCount();
            globalProgress -= global->RestConstructionPoint();
        }
        for (game::InjuredController* c : scene.FindAll<game::InjuredController>()) {
            const game::Injured& r = c->ConcreteInjured();
            const game::UnitTask* task = r.InjuredTask().get();
            if (!c->isLoading || !r.IsActive() || !task || task->GetTaskStatus() != game::TaskStatus::InProgress) {
                watched_.erase(&r);
                continue;
            }
            const Vec3 at = c->transform().Position();
            Seen now{at, task, task->GetCollectedCount(), r.GetInjuredState(), r.FrozenPoint(), globalProgress, 0.0f};
            auto [it, fresh] = watched_.try_emplace(&r, now);
            Seen& was = it->second;
            const bool progressed = fresh || glm::distance(at, was.at) > 1.0f || task != was.task ||
                                    now.load != was.load || now.state != was.state || now.frozen < was.frozen ||
                                    now.globalProgress != was.globalProgress;
            if (progressed) {
                was = now;
                continue;
            }
            was.still += dt;
            if (was.still >= kStallSeconds) {
                std::ostringstream why;
                why << c->gameObject().Path() << " has made no progress for " << kStallSeconds << " s at (" << at.x << ", "
                    << at.z << "), state " << static_cast<int>(now.state) << ", sub-task "
                    << static_cast<int>(task->GetTaskType()) << " of " << task->NeedResources().ResourceCount()
                    << " x resource " << static_cast<int>(task->NeedResources().ResourceType()) << ", load " << now.load
                    << ", target (" << c->currentTarget.x << ", " << c->currentTarget.z << ")";
                return why.str();
            }
        }
        return {};
    }

private:
    struct Seen {
        Vec3 at;
        const game::UnitTask* task;
        int load;
        game::InjuredState state;
        int frozen;
        int globalProgress;
        float still;
    };
    std::map<const game::Injured*, Seen> watched_;
};

// The tutorial points in the order the player is shown them, each once.
class TutorialWatch {
public:
    void AfterFrame(hl::Scene& scene) {
        for (game::TutorialSystem* tutorial : scene.FindAll<game::TutorialSystem>()) {
            const game::TutorialPoint* point = tutorial->GetActiveTutorial();
            if (!point) continue;
            const game::Technology& t = point->PointTechnology();
            const std::pair<game::TechnologyType, int> key{t.TechnologyType(), t.TechnologyLevel()};
            if (shown_.empty() || shown_.back() != key) shown_.push_back(key);
        }
    }
    const std::vector<std::pair<game::TechnologyType, int>>& Shown() const { return shown_; }

private:
    std::vector<std::pair<game::TechnologyType, int>> shown_;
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
                                                 int* restarts = nullptr, TutorialWatch* tutorial = nullptr) {
    Camp camp(name);
    Autoplayer player;
    StallWatch stalls;
    camp.Open(player);
    bool reached = false;
    for (int frame = 1; frame <= kMaxMinutes * kFramesPerMinute && !reached; ++frame) {
        camp.Step();
        player.AfterFrame(kFrame);
        std::string broken =
            camp.BrokenCount() + camp.BrokenNewSave() + stalls.AfterFrame(camp.scene(), camp.ThePlayer(), kFrame);
        if (!broken.empty()) {
            ADD_FAILURE() << name << " at " << player.Clock() << " s: " << broken << "\n"
                          << player.ProgressLine();
            break;
        }
        if (tutorial) tutorial->AfterFrame(camp.scene());
        if (frame % 60 == 0) reached = player.GoalReached();
        if (!reached && restartEverySeconds > 0 && frame % (restartEverySeconds * 60) == 0) {
            camp.Close(&player);
            camp.Open(player);
            stalls.Restart();
            if (restarts) ++*restarts;
        }
    }
    EXPECT_TRUE(reached) << name << ": not every technology at its last level after " << kMaxMinutes
                         << " simulated minutes\n"
                         << player.ProgressLine() << "\n"
                         << player.Summary();
    auto levels = Levels(camp.ThePlayer());
    camp.Close(&player);
    // Stage and technology changes and the periodic save: dozens of saves in a whole game.
    EXPECT_GE(camp.SavesChecked(), 40) << name;
    return levels;
}

TEST(Autoplay, TheCampCompletesEveryTechnologyAndKeepsItsCountsWhetherOrNotItIsRestarted) {
    TutorialWatch tutorial;
    auto straight = PlayToTheEnd("straight", 0, nullptr, &tutorial);
    // The tutorial's points are shown in the order they are written, none stays up for want of
    // something the camp never gives, and every one is met by the end. (A point already met when
    // its turn comes, such as a skill the autoplayer bought early, is passed over.)
    std::vector<std::pair<game::TechnologyType, int>> written;
    {
        hl::AssetKinds kinds;
        hl::ComponentKinds components;
        game::RegisterGameKinds(kinds, components);
        hl::AssetDatabase db(HEARTHLINE_SOURCE_DATA_DIR, kinds, components);
        for (const game::TutorialPoint& p : db.Load<game::TutorialStorage>("ui/tutorial.json")->GetTutorial())
            written.emplace_back(p.PointTechnology().TechnologyType(), p.PointTechnology().TechnologyLevel());
    }
    ASSERT_GE(tutorial.Shown().size(), written.size() - 2) << "most points should have had their turn";
    std::ptrdiff_t last = -1;
    for (const auto& point : tutorial.Shown()) {
        const std::ptrdiff_t at = std::find(written.begin(), written.end(), point) - written.begin();
        EXPECT_GT(at, last) << "point " << at << " shown out of turn";
        last = at;
    }
    for (const auto& [type, level] : written) EXPECT_GE(straight[type], level) << "a tutorial point never met";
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
