/*
 * Turns simulated time into taps: AfterFrame advances the clock, and once an interval has passed
 * Play handles newcomers, then skills, then the next building. Those moves share one cached screen
 * reading, which each tap, drag or frame marks stale, so widget pointers must not be kept across a
 * later Screen() call that follows a change. Moves decide from card texts and tappable buttons,
 * while the player record feeds the goal check and the reports. The first failure is stored and
 * halts further play. Attach must come before any move, because they all reach the scene through
 * session_.
 */
#include "app/Autoplayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "app/GameSession.h"
#include "app/ScreenReader.h"
#include "engine/input/PointerGesture.h"
#include "engine/input/TapRouting.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/TechnologyStorage.h"

namespace hl::app {

using game::Technology;
using game::TechnologyClass;
using game::TechnologyType;

namespace {

// The catalogue every card reads its technology class from.
constexpr const char* kTechnologyCatalogue = "catalogues/technologies.json";

// Fractions of a second are cut, not rounded, and minutes are not folded into hours: 125.9 gives
// "2m05s" and 3725 gives "62m05s".
std::string MinutesAndSeconds(double seconds) {
    auto total = static_cast<long long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%lldm%02llds", total / 60, total % 60);
    return text;
}

const char* ResourceName(game::ResourceType type) {
    switch (type) {
        case game::ResourceType::Wood: return "wood";
        case game::ResourceType::Stone: return "stone";
        case game::ResourceType::Ore: return "ore";
        case game::ResourceType::Iron: return "iron";
        case game::ResourceType::Food: return "food";
        case game::ResourceType::Skin: return "skin";
        case game::ResourceType::Detail: return "detail";
        case game::ResourceType::Animal: return "animal";
        default: return "none";
    }
}

}  // namespace

// The result points to a string literal, so callers neither free nor copy it. A value outside the
// list gives "None" rather than an error.
const char* TechnologyName(TechnologyType type) {
    switch (type) {
        case TechnologyType::Hearth: return "Hearth";
        case TechnologyType::Asylum: return "Asylum";
        case TechnologyType::Workbench: return "Workbench";
        case TechnologyType::WoodWarehouse: return "WoodWarehouse";
        case TechnologyType::StoneWarehouse: return "StoneWarehouse";
        case TechnologyType::OreWarehouse: return "OreWarehouse";
        case TechnologyType::Smelter: return "Smelter";
        case TechnologyType::Forge: return "Forge";
        case TechnologyType::Workshop: return "Workshop";
        case TechnologyType::Tower: return "Tower";
        case TechnologyType::Clothing: return "Clothing";
        case TechnologyType::Instruments: return "Instruments";
        case TechnologyType::Hunting: return "Hunting";
        case TechnologyType::Backpack: return "Backpack";
        case TechnologyType::MoveSpeed: return "MoveSpeed";
        case TechnologyType::CraftingSpeed: return "CraftingSpeed";
        case TechnologyType::HarvestingSpeed: return "HarvestingSpeed";
        case TechnologyType::Trolley: return "Trolley";
        default: return "None";
    }
}

// The intervals are compared with >= against accumulated time, so an interval of 0 makes the move
// due on every frame.
Autoplayer::Autoplayer(double actInterval, double skillInterval)
    : actInterval_(actInterval), skillInterval_(skillInterval) {}

Autoplayer::~Autoplayer() { Detach(); }

// The checks come before any member is set, so a throw leaves the autoplayer detached, with the
// earlier session already let go. The clock, milestones, stages and a stored failure are kept,
// which lets one history span several sessions and keeps a stopped autoplayer stopped.
void Autoplayer::Attach(GameSession& session) {
    Detach();
    auto flows = session.scene().FindAll<game::GameManager>();
    if (flows.empty() || !flows.front()->playerStorageSO)
        throw std::runtime_error(session.config().scenePath + ": the scene has no game flow with a save store to play");
    game::GameManager* flow = flows.front();
    session_ = &session;
    flow_ = Ref<game::GameManager>(flow);
    playerStorage_ = flow->playerStorageSO;
    recipes_ = flow->recipeStorageSO;
    technologies_ = session.assets().Load<game::TechnologyStorage>(kTechnologyCatalogue);
    // The cached last levels were worked out from the previous session's recipes, so they are
    // dropped together with those pointers.
    lastLevels_.clear();
    levelStarted_ = false;
    sinceAct_ = 0;
    // Play waits for this event. The stage is recorded only when it differs from the last span's,
    // so a restart in stage 2 continues the open stage 2 span instead of splitting it. Without a
    // loaded player the stage counts as 1.
    game::GameManagerEvents::LevelStartAction.SubscribeFn(this, [this] {
        levelStarted_ = true;
        int stage = ThePlayer() ? ThePlayer()->WorldEtap() : 1;
        if (stages_.empty() || stages_.back().stage != stage) stages_.push_back({stage, clock_});
    });
    game::Player::ChangeTechAction.SubscribeFn(this, [this](TechnologyType type) { OnTechChanged(type); });
    game::Player::ChangeWorlEtapAction.SubscribeFn(this, [this](int stage) { OnStageChanged(stage); });
}

// The subscriptions are keyed by this object and their handlers capture it, so they must be
// removed before it dies; the destructor relies on that. A second call finds no session and does
// nothing.
void Autoplayer::Detach() {
    if (!session_) return;
    game::GameManagerEvents::LevelStartAction.UnsubscribeFn(this);
    game::Player::ChangeTechAction.UnsubscribeFn(this);
    game::Player::ChangeWorlEtapAction.UnsubscribeFn(this);
    session_ = nullptr;
    flow_ = Ref<game::GameManager>();
    playerStorage_ = nullptr;
    recipes_ = nullptr;
    technologies_ = nullptr;
    lastLevels_.clear();
    levelStarted_ = false;
}

// The event carries only the type, so the level is looked up in the player record at the moment
// the event arrives.
void Autoplayer::OnTechChanged(TechnologyType type) {
    game::Player* player = ThePlayer();
    if (!player) return;
    milestones_.push_back({type, LevelOf(type), clock_, player->WorldEtap()});
}

// Appending a span also ends the one before it, since Summary takes a span's end from the start of
// the next.
void Autoplayer::OnStageChanged(int stage) { stages_.push_back({stage, clock_}); }

// Time is counted even while detached, before the level starts or after a failure; only the
// playing is held back.
void Autoplayer::AfterFrame(float dt) {
    ScreenChanged();  // a frame went by
    clock_ += dt;
    sinceAct_ += dt;
    sinceSkills_ += dt;
    if (!session_ || !levelStarted_ || !failure_.empty() || sinceAct_ < actInterval_) return;
    // The timer restarts from zero instead of subtracting the interval, so any overshoot is
    // dropped and two turns are at least a full interval apart.
    sinceAct_ = 0;
    Play();
}

// Each step can fail, so failure_ is checked again before the next one; otherwise later taps would
// go on after the autoplayer has stopped.
void Autoplayer::Play() {
    TakeInNewcomers();
    if (failure_.empty() && sinceSkills_ >= skillInterval_) {
        // Reset before the attempt: if the skill button takes no taps just now, the next try still
        // waits a whole skill interval.
        sinceSkills_ = 0;
        BuySkills();
    }
    if (failure_.empty()) StartNextBuilding();
}

// ---- the moves ----------------------------------------------------------------------------------

namespace {

constexpr const char* kBuildingButton = "UI/Game/Container/ListButtons/BuildingButton";
constexpr const char* kSkillButton = "UI/Game/Container/ListButtons/SkillButton";
constexpr const char* kBuildingList = "UI/Game/Container/BuildingList/Window";
constexpr const char* kSkillList = "UI/Game/Container/SkillList/Window";
constexpr const char* kTakeInButton = "/InfoPanel/InfoOk";
constexpr const char* kTrolleyCard = "Card_Trolley";
// More than any list needs from its top to its end; a list that keeps moving is a fault.
constexpr int kMostScrolls = 16;

std::string CardsOf(const std::string& window) { return window + "/Scroll/Content/"; }
std::string ButtonOf(const std::string& window, const std::string& card) {
    return CardsOf(window) + card + "/Action/Button";
}

// The level a card shows as owned: "NEW" is none yet, "lvl:N" offers level N.
int OwnedLevel(const std::string& text) {
    // "lvl:3" gives 2. A bare "lvl:" parses as 0 and is clamped to 0 instead of becoming -1. Other
    // texts, "MAX" included, also give 0, so the result is meaningful only for cards that can be
    // built.
    if (text.rfind("lvl:", 0) != 0) return 0;
    return std::max(0, std::atoi(text.c_str() + 4) - 1);
}

}  // namespace

// The reader is created on first use and then refilled in place. Calling this needs an attached
// session whenever the reading is stale.
const ScreenReader& Autoplayer::Screen() {
    if (!screen_) screen_ = std::make_unique<ScreenReader>();
    if (!screenFresh_) screen_->Read(session_->scene());
    screenFresh_ = true;
    return *screen_;
}

// The first reason is kept, because later failures may only be consequences of it.
void Autoplayer::Fail(std::string why) {
    if (failure_.empty()) failure_ = std::move(why);
}

// Success means that the widget hit has exactly this path; hitting a cover, a neighbour or nothing
// is a failure. The aim comes from the current reading, so a button must be scrolled into view
// first.
bool Autoplayer::Tap(const std::string& path, const std::string& what) {
    const ShownWidget* widget = Screen().Find(path);
    if (!widget) {
        Fail("tapping " + what + " (" + path + ") did nothing: it is not on the screen");
        return false;
    }
    TapResult tap = TapAt(session_->scene(), widget->Center());
    ScreenChanged();
    if (tap.target != TapTarget::Widget || tap.path != path) {
        Fail("tapping " + what + " (" + path + ") did nothing: " + tap.Describe());
        return false;
    }
    return true;
}

void Autoplayer::TakeInNewcomers() {
    // The taps below change the screen; the reading (and the list) stays what it showed first,
    // since nothing here reads it again.
    Screen().EndingWith(kTakeInButton, found_);
    // found_ is shared scratch that ReadCards refills too, so nothing called inside this loop may
    // use it or ask for a new reading.
    for (const ShownWidget* button : found_) {
        if (!button->interactable) continue;
        // A newcomer under the camp's panels cannot be reached by a finger either; it waits until
        // it can be.
        if (ProbeTap(session_->scene(), button->Center()).path != button->path) continue;
        TapResult tap = TapAt(session_->scene(), button->Center());
        ScreenChanged();
        if (!tap.Acted()) return Fail("tapping a newcomer's take-in button (" + button->path + ") did nothing: " + tap.Describe());
    }
}

// Tap has marked the reading stale, so the check below sees the screen after the tap. The window
// must therefore show at once, with no frame in between.
bool Autoplayer::OpenList(const std::string& button, const std::string& window) {
    if (!Tap(button, "the list button")) return false;
    if (!Screen().Shows(window)) {
        Fail("tapping the list button (" + button + ") did not open " + window);
        return false;
    }
    return true;
}

// A false result covers a missing view, a drag that counted as a tap and a list that did not move.
// Callers take each of these as the end of the list in that direction.
bool Autoplayer::ScrollList(const std::string& window, float direction) {
    const ShownWidget* view = Screen().Find(window + "/Scroll");
    if (!view) return false;
    // A finger's sweep over most of the view: up reveals the cards further down.
    const Vec2 centre = view->Center();
    // With a view 400 high and direction 1 the reach is 120, so the drag runs 240, or 60% of the
    // height. Staying below the full height makes successive views overlap, so no card is skipped.
    // A direction of -1 swaps the two ends.
    const float reach = view->rect.height * 0.3f * direction;
    GestureResult drag = DragAt(session_->scene(), centre + Vec2(0, reach), centre - Vec2(0, reach));
    ScreenChanged();
    return !drag.tapped && (drag.scrolled.x != 0 || drag.scrolled.y != 0);
}

std::vector<Autoplayer::Card> Autoplayer::ReadCards(const std::string& window) {
    const std::string cards = CardsOf(window);
    std::vector<Card> read;
    // One reading more than the scroll limit allows for the view before the first scroll. Reaching
    // the limit ends the loop without a failure.
    for (int pass = 0; pass <= kMostScrolls; ++pass) {
        const ScreenReader& screen = Screen();
        screen.EndingWith("/Level", found_);
        for (const ShownWidget* level : found_) {
            if (level->path.rfind(cards, 0) != 0) continue;
            // The 6 is the length of "/Level". What remains between the content prefix and that
            // suffix is the card's name, such as "Card_Forge".
            const std::string name = level->path.substr(cards.size(), level->path.size() - cards.size() - 6);
            auto it = std::find_if(read.begin(), read.end(), [&](const Card& c) { return c.name == name; });
            // Overlapping views show the same card more than once, so cards are merged by name.
            // The order is that of first sight, which StartNextBuilding uses to break ties, and
            // the level text is the one first seen.
            if (it == read.end()) it = read.insert(read.end(), Card{name, level->text, false, false});
            // A button may be out of reach in one view and tappable in the next, so one good
            // sighting is enough.
            it->canBuild = it->canBuild || screen.CanTap(ButtonOf(window, name));
            it->tutorial = it->tutorial || screen.Shows(cards + name + "/Tutorial");
        }
        if (!ScrollList(window, 1.0f)) break;
    }
    return read;
}

// Success leaves the reading fresh, so a Tap that follows aims at the very centre that was just
// probed.
bool Autoplayer::ScrollTo(const std::string& window, const std::string& buttonPath) {
    // The condition does the work: it scrolls back until the list stops moving, because the card
    // may lie above the current position.
    for (int i = 0; i < kMostScrolls && ScrollList(window, -1.0f); ++i) {
    }
    for (int i = 0; i <= kMostScrolls; ++i) {
        if (const ShownWidget* button = Screen().Find(buttonPath);
            button && ProbeTap(session_->scene(), button->Center()).path == buttonPath)
            return true;
        if (!ScrollList(window, 1.0f)) break;
    }
    return false;
}

void Autoplayer::BuySkills() {
    if (!Screen().CanTap(kSkillButton)) return;
    if (!OpenList(kSkillButton, kSkillList)) return;
    // The cards are copies of names and texts, so they outlast the scrolling and tapping below.
    // Each card gets at most one purchase per visit.
    for (const Card& card : ReadCards(kSkillList)) {
        if (!card.canBuild) continue;
        const std::string button = ButtonOf(kSkillList, card.name);
        // Every purchase refreshes the cards: the next one may no longer be affordable.
        if (!ScrollTo(kSkillList, button) || !Screen().CanTap(button)) continue;
        // A failed tap leaves the list open, which no longer matters because the failure ends all
        // play.
        if (!Tap(button, "the skill card " + card.name)) return;
    }
    Tap(std::string(kSkillList) + "/Close", "the skill list's close button");
}

void Autoplayer::StartNextBuilding() {
    if (!Screen().CanTap(kBuildingButton)) return;
    if (!OpenList(kBuildingButton, kBuildingList)) return;
    const std::vector<Card> cards = ReadCards(kBuildingList);
    const Card* chosen = nullptr;
    // If several startable cards carry the tutorial mark, the last one is taken.
    for (const Card& card : cards)
        if (card.canBuild && card.tutorial) chosen = &card;
    for (const Card& card : cards) {
        if (chosen && chosen->tutorial) break;
        if (!card.canBuild || card.name == kTrolleyCard) continue;
        // The strict comparison keeps the earlier card on a tie. For "lvl:3", "lvl:2", "lvl:2" the
        // owned levels are 2, 1, 1, and the first "lvl:2" wins.
        if (!chosen || OwnedLevel(card.level) < OwnedLevel(chosen->level)) chosen = &card;
    }
    if (!chosen)
        for (const Card& card : cards)
            if (card.canBuild && card.name == kTrolleyCard) chosen = &card;
    if (!chosen) {
        Tap(std::string(kBuildingList) + "/Close", "the building list's close button");
        return;
    }
    const std::string button = ButtonOf(kBuildingList, chosen->name);
    // Unlike in BuySkills, nothing has been bought since the cards were read, so a button that
    // cannot be reached is a failure and not a skip.
    if (!ScrollTo(kBuildingList, button)) return Fail("the building card " + chosen->name + " never scrolled into view");
    Tap(button, "the build button of " + chosen->name);
}

// ---- reading the camp ---------------------------------------------------------------------------

game::Player* Autoplayer::ThePlayer() const {
    // Looked up afresh on each call, and null until loading is done, so callers must test the
    // result.
    game::GameManager* flow = flow_.Get();
    return flow && flow->PlayerIsLoaded() && playerStorage_ ? &playerStorage_->ConcretePlayer() : nullptr;
}

// A missing player and a technology without a record both read as level 0.
int Autoplayer::LevelOf(TechnologyType type) const {
    game::Player* player = ThePlayer();
    if (!player) return 0;
    // Read without GetPlayerTechnology, which would add level-0 records to the save.
    for (const Technology& t : player->PlayerTechnologies())
        if (t.TechnologyType() == type) return t.TechnologyLevel();
    return 0;
}

const std::vector<std::pair<TechnologyType, int>>& Autoplayer::LastLevels() const {
    std::vector<std::pair<TechnologyType, int>>& out = lastLevels_;
    // An empty result doubles as "not worked out", so without recipes the work is tried again on
    // each call. A change of IsDevMode also forces a rebuild, because it selects another recipe
    // list.
    if (!out.empty() && lastLevelsForDevMode_ == game::GameSettings::IsDevMode) return out;
    out.clear();
    lastLevelsForDevMode_ = game::GameSettings::IsDevMode;
    if (!recipes_) return out;
    const auto& list = game::GameSettings::IsDevMode ? recipes_->TestRecipes() : recipes_->Recipes();
    auto note = [&out](TechnologyType type, int level) {
        for (auto& entry : out)
            if (entry.first == type) {
                // Taking the maximum makes recipe order irrelevant: levels 1, 3, 2 give 3. The
                // entry keeps the position of its first mention.
                entry.second = std::max(entry.second, level);
                return;
            }
        out.emplace_back(type, level);
    };
    // Catalogue order of the technologies first, so that ties are broken the same way the lists
    // of the game panel show them.
    if (technologies_)
        for (const auto& unit : technologies_->Techs())
            for (const game::Recipe& r : list)
                if (r.NewTech().TechnologyType() == unit.GetTechnologyType())
                    note(unit.GetTechnologyType(), r.NewTech().TechnologyLevel());
    // This pass appends types that have recipes but no catalogue entry. For types already noted it
    // changes nothing.
    for (const game::Recipe& r : list) note(r.NewTech().TechnologyType(), r.NewTech().TechnologyLevel());
    return out;
}

bool Autoplayer::GoalReached() const {
    if (!ThePlayer()) return false;
    const auto& levels = LastLevels();
    // With no recipes the loop below would pass trivially and report the goal as reached.
    if (levels.empty()) return false;
    for (const auto& [type, last] : levels)
        if (LevelOf(type) < last) return false;
    return true;
}

// ---- reports --------------------------------------------------------------------------------------

std::string Autoplayer::ProgressLine() const {
    std::ostringstream line;
    line << "[" << MinutesAndSeconds(clock_) << "]";
    game::Player* player = ThePlayer();
    if (!player) {
        line << " loading";
        return line.str();
    }
    const auto& levels = LastLevels();
    int done = 0;
    std::string owned;
    for (const auto& [type, last] : levels) {
        int level = LevelOf(type);
        if (level >= last) ++done;
        if (level > 0) owned += std::string(" ") + TechnologyName(type) + std::to_string(level);
    }
    int active = 0;
    for (const auto& injured : player->Injureds())
        if (injured->IsActive()) ++active;
    line << " stage " << player->WorldEtap() << " | techs " << done << "/" << levels.size() << " at last level:" << owned
         << " | survivors " << player->Injureds().size() << " (" << active << " taken in)";
    const game::GameTask* task = player->CurrentTask().get();
    if (task && task->GetTaskStatus() == game::TaskStatus::InProgress) {
        // The sum is evaluated before the output, so the line names the level being built: an
        // owned Forge of level 2 prints as "Forge3".
        line << " | task " << TechnologyName(task->NewTech()) << LevelOf(task->NewTech()) + 1 << ":";
        const auto& needed = task->NecessaryResources();
        // Needed and delivered amounts are paired by index, and the shorter list sets the bound.
        for (std::size_t i = 0; i < needed.size() && i < task->DeliveredResources().size(); ++i)
            line << " " << ResourceName(needed[i].ResourceType()) << " " << task->DeliveredResources()[i].ResourceCount()
                 << "/" << needed[i].ResourceCount();
        // Blows struck are the total less the rest: 10 needed with 4 left prints "6/10".
        line << ", blows " << task->NeedConstructionPoint() - task->RestConstructionPoint() << "/"
             << task->NeedConstructionPoint() << ", busy " << task->BusySurvivors();
    } else {
        line << " | no task in progress";
    }
    return line.str();
}

std::string Autoplayer::Summary() const {
    std::ostringstream out;
    out << "technology levels reached:\n";
    char row[96];
    for (const Milestone& m : milestones_) {
        std::snprintf(row, sizeof row, "  %-16s level %d  at %9s  (stage %d)\n", TechnologyName(m.type), m.level,
                      MinutesAndSeconds(m.atSeconds).c_str(), m.stage);
        out << row;
    }
    out << "stages:\n";
    for (std::size_t i = 0; i < stages_.size(); ++i) {
        bool last = i + 1 == stages_.size();
        // The last span has no successor, so it runs to the current clock. Start and length are
        // truncated separately: a span from 59.6 to 120.2 shows 0m59s and 1m00s, while the next
        // begins at 2m00s.
        double end = last ? clock_ : stages_[i + 1].fromSeconds;
        std::snprintf(row, sizeof row, "  stage %d  from %9s  lasted %9s%s\n", stages_[i].stage,
                      MinutesAndSeconds(stages_[i].fromSeconds).c_str(), MinutesAndSeconds(end - stages_[i].fromSeconds).c_str(),
                      last ? "  (to the end of the run)" : "");
        out << row;
    }
    return out.str();
}

}  // namespace hl::app
