#pragma once
// Autoplayer: plays the camp the way a person with the game panel would: it reads the screen and
// taps it through the one entry point a finger uses (TapAt), so a hidden, covered or disabled
// button fails for it as it would for a person.
//   - a newcomer whose take-in button shows is taken in by tapping that button;
//   - when the building-list button takes taps (no global task in progress), it opens the list,
//     scrolls through it reading every card, taps the build button of the card the tutorial marks,
//     else of the startable card of the lowest level (earlier in the list on a tie; the trolley
//     only when nothing else can be started, since each of its levels sends a survivor away);
//   - every few seconds it opens the skill list and taps every skill card whose button takes
//     taps (the warehouses can pay), then closes the list.
// A tap that does not reach the widget it was aimed at stops the autoplayer: Failure() says which
// widget and why, and the headless player ends with a non-zero status.
//
// The autoplayer keeps its own clock, so one autoplayer can follow a camp across a save and a
// restart: Attach it to each new session, Detach it before the session goes. It acts at most
// every `actInterval` simulated seconds, as a person taps now and then, not every frame. Its
// progress lines and closing table read the player record: they report, they do not decide.
//
// Main thread only; it lives outside the scene and holds no component beyond an Attach.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/Types.h"
#include "game/tasks/Technology.h"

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
class ScreenReader;
struct ShownWidget;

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

    explicit Autoplayer(double actInterval = 0.5, double skillInterval = 5.0);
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
    // Why the autoplayer stopped: the tap that did not reach its widget. Empty while it plays.
    const std::string& Failure() const { return failure_; }

    // One line: clock, stage, technologies, survivors and the global task's progress.
    std::string ProgressLine() const;
    // The table of when each technology level was reached and how long each stage took.
    std::string Summary() const;
    const std::vector<Milestone>& Milestones() const { return milestones_; }
    const std::vector<StageSpan>& Stages() const { return stages_; }
    // The player record once the game has loaded it; null before.
    game::Player* ThePlayer() const;

private:
    // One card of a list as the screen shows it.
    struct Card {
        std::string name;   // the card object's name, e.g. "Card_Forge"
        std::string level;  // "NEW", "lvl:3", "MAX"
        bool canBuild = false;
        bool tutorial = false;
    };

    void Play();
    void TakeInNewcomers();
    void BuySkills();
    void StartNextBuilding();
    // Taps `path` at the centre of what of it shows; false (and the failure noted) when the tap
    // did not reach that widget.
    bool Tap(const std::string& path, const std::string& what);
    bool OpenList(const std::string& button, const std::string& window);
    // Every card of an open list, scrolling it from the top to the end.
    std::vector<Card> ReadCards(const std::string& window);
    // Scrolls the open list until the card's button shows; false when it never does.
    bool ScrollTo(const std::string& window, const std::string& buttonPath);
    bool ScrollList(const std::string& window, float direction);
    void Fail(std::string why);
    // What the screen shows, read once and kept until a tap, a drag or a frame changes it: a list
    // is read card by card, and each reading walks the whole interface. A reading stays as it is
    // (what a loop over it holds stays valid) until Screen() is asked again after a change.
    const ScreenReader& Screen();
    void ScreenChanged() { screenFresh_ = false; }

    int LevelOf(game::TechnologyType type) const;
    // Every technology type with a recipe, in catalogue order, with its last recipe level. Worked
    // out once per attached game (the recipes and the catalogue are data that stay): a loop that
    // asks GoalReached every frame went through every recipe per catalogue entry each time.
    const std::vector<std::pair<game::TechnologyType, int>>& LastLevels() const;
    void OnTechChanged(game::TechnologyType type);
    void OnStageChanged(int stage);

    double actInterval_;
    double skillInterval_;
    double clock_ = 0;
    double sinceAct_ = 0;
    double sinceSkills_ = 0;
    bool levelStarted_ = false;
    std::string failure_;

    GameSession* session_ = nullptr;
    Ref<game::GameManager> flow_;
    game::PlayerStorage* playerStorage_ = nullptr;
    game::RecipeStorage* recipes_ = nullptr;
    game::TechnologyStorage* technologies_ = nullptr;
    mutable std::vector<std::pair<game::TechnologyType, int>> lastLevels_;  // empty: not worked out yet
    mutable bool lastLevelsForDevMode_ = false;                             // which recipe list they are of

    std::vector<Milestone> milestones_;
    std::vector<StageSpan> stages_;
    std::unique_ptr<ScreenReader> screen_;
    bool screenFresh_ = false;
    std::vector<const ShownWidget*> found_;  // scratch for one walk over the reading
};

}  // namespace hl::app
