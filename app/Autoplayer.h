#pragma once
// Autoplayer: plays the camp the way a person with the game panel would, and only through the
// entry points the interface uses:
//   - every survivor not yet taken in is tapped (its tap handler takes it in);
//   - when no global task is in progress, the next building level is started the way a building
//     card starts it (a copy of the next-level recipe, TaskSystem::SetNewTask, then
//     SelectNewGlobalTask);
//   - an affordable skill level is bought the way a skill card buys it (the warehouses pay,
//     Player::AddUpgradeTechnology raises the level).
//
// Which building comes next: the first entry of the tutorial order the player has not reached
// yet, when it can be started; otherwise the startable building of the lowest current level,
// earlier in the technology catalogue on a tie. "Startable" means the catalogue has a next level,
// its required technology is owned and the building's site is registered (the world stage
// allows it). The trolley is started only when nothing else is startable, because each of its
// levels sends a survivor away. Skills are bought in catalogue order whenever affordable.
//
// The autoplayer keeps its own clock, so one autoplayer can follow a camp across a save and a
// restart: Attach it to each new session, Detach it before the session goes. It acts at most
// every `actInterval` simulated seconds, as a person taps now and then, not every frame.
//
// Main thread only; it lives outside the scene and holds no component beyond an Attach.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/Types.h"
#include "game/player/Technology.h"

namespace hl::game {
class DependencyContainer;
class GameManager;
class Player;
class PlayerStorage;
class Recipe;
class RecipeStorage;
class TechnologyStorage;
}  // namespace hl::game

namespace hl::app {

class GameSession;

// The technologies the camp's tutorial leads a new player through, in its order.
std::vector<game::Technology> TutorialOrder();

// Short English name of a technology type, for progress lines.
const char* TechnologyName(game::TechnologyType type);

class Autoplayer {
public:
    struct Milestone {
        game::TechnologyType type;
        int level;
        double atSeconds;  // on the autoplayer's clock
        int stage;         // world stage when it was reached
    };
    struct StageSpan {
        int stage;
        double fromSeconds;
    };

    explicit Autoplayer(std::vector<game::Technology> tutorial = TutorialOrder(), double actInterval = 0.5);
    ~Autoplayer();
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    // Binds to a session whose scene is loaded. Throws std::runtime_error when the scene has no
    // game flow (nothing to play).
    void Attach(GameSession& session);
    // Lets go of the session's scene; call before the session is destroyed.
    void Detach();

    // After every frame of `dt` simulated seconds: advances the clock and, when due, plays.
    void AfterFrame(float dt);

    // Every technology of the recipe catalogue is at its last level. False before a player is
    // loaded.
    bool GoalReached() const;
    // The level has started in the attached session (the player may act).
    bool LevelStarted() const { return levelStarted_; }
    double Clock() const { return clock_; }

    // One line: clock, stage, technologies, survivors and the global task's progress.
    std::string ProgressLine() const;
    // The table of when each technology level was reached and how long each stage took.
    std::string Summary() const;
    const std::vector<Milestone>& Milestones() const { return milestones_; }
    const std::vector<StageSpan>& Stages() const { return stages_; }

private:
    void Play();
    void TakeInNewcomers();
    void StartNextBuilding();
    void BuySkills();
    // The building to start next, or none.
    std::optional<game::TechnologyType> ChooseBuilding() const;
    bool CanStart(game::TechnologyType type) const;
    const game::Recipe* NextRecipe(game::TechnologyType type) const;
    bool PrerequisiteHolds(const game::Recipe& recipe) const;
    int LevelOf(game::TechnologyType type) const;
    // Every technology type with a recipe, in catalogue order, with its last recipe level.
    std::vector<std::pair<game::TechnologyType, int>> LastLevels() const;
    game::TechnologyClass ClassOf(game::TechnologyType type) const;
    game::Player* ThePlayer() const;
    void OnTechChanged(game::TechnologyType type);
    void OnStageChanged(int stage);

    std::vector<game::Technology> tutorial_;
    double actInterval_;
    double clock_ = 0;
    double sinceAct_ = 0;
    bool levelStarted_ = false;

    GameSession* session_ = nullptr;
    Ref<game::GameManager> flow_;
    game::PlayerStorage* playerStorage_ = nullptr;
    game::DependencyContainer* registry_ = nullptr;
    game::RecipeStorage* recipes_ = nullptr;
    game::TechnologyStorage* technologies_ = nullptr;

    std::vector<Milestone> milestones_;
    std::vector<StageSpan> stages_;
};

}  // namespace hl::app
