#include "app/Autoplayer.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "app/GameSession.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationController.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/InjuredController.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/TaskSystem.h"
#include "game/tasks/TechnologyStorage.h"

namespace hl::app {

using game::Technology;
using game::TechnologyClass;
using game::TechnologyType;

namespace {

// The catalogue every card reads its technology class from.
constexpr const char* kTechnologyCatalogue = "catalogues/technologies.json";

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

std::vector<Technology> TutorialOrder() {
    // Somewhere to keep wood first (skills are paid from the warehouses), then the workbench and
    // the shelter, then the tower that opens the second stage.
    return {{TechnologyType::WoodWarehouse, 1}, {TechnologyType::Workbench, 1}, {TechnologyType::Asylum, 1},
            {TechnologyType::StoneWarehouse, 1}, {TechnologyType::Tower, 1}};
}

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

Autoplayer::Autoplayer(std::vector<Technology> tutorial, double actInterval)
    : tutorial_(std::move(tutorial)), actInterval_(actInterval) {}

Autoplayer::~Autoplayer() { Detach(); }

void Autoplayer::Attach(GameSession& session) {
    Detach();
    auto flows = session.scene().FindAll<game::GameManager>();
    if (flows.empty() || !flows.front()->playerStorageSO)
        throw std::runtime_error(session.config().scenePath + ": the scene has no game flow with a save store to play");
    game::GameManager* flow = flows.front();
    session_ = &session;
    flow_ = Ref<game::GameManager>(flow);
    playerStorage_ = flow->playerStorageSO;
    registry_ = flow->dependencyContainerSO;
    recipes_ = flow->recipeStorageSO;
    technologies_ = session.assets().Load<game::TechnologyStorage>(kTechnologyCatalogue);
    levelStarted_ = false;
    sinceAct_ = 0;
    game::GameManagerEvents::LevelStartAction.SubscribeFn(this, [this] {
        levelStarted_ = true;
        int stage = ThePlayer() ? ThePlayer()->WorldEtap() : 1;
        if (stages_.empty() || stages_.back().stage != stage) stages_.push_back({stage, clock_});
    });
    game::Player::ChangeTechAction.SubscribeFn(this, [this](TechnologyType type) { OnTechChanged(type); });
    game::Player::ChangeWorlEtapAction.SubscribeFn(this, [this](int stage) { OnStageChanged(stage); });
}

void Autoplayer::Detach() {
    if (!session_) return;
    game::GameManagerEvents::LevelStartAction.UnsubscribeFn(this);
    game::Player::ChangeTechAction.UnsubscribeFn(this);
    game::Player::ChangeWorlEtapAction.UnsubscribeFn(this);
    session_ = nullptr;
    flow_ = Ref<game::GameManager>();
    playerStorage_ = nullptr;
    registry_ = nullptr;
    recipes_ = nullptr;
    technologies_ = nullptr;
    levelStarted_ = false;
}

void Autoplayer::OnTechChanged(TechnologyType type) {
    game::Player* player = ThePlayer();
    if (!player) return;
    milestones_.push_back({type, LevelOf(type), clock_, player->WorldEtap()});
}

void Autoplayer::OnStageChanged(int stage) { stages_.push_back({stage, clock_}); }

void Autoplayer::AfterFrame(float dt) {
    clock_ += dt;
    sinceAct_ += dt;
    if (!session_ || !levelStarted_ || sinceAct_ < actInterval_) return;
    sinceAct_ = 0;
    Play();
}

void Autoplayer::Play() {
    TakeInNewcomers();
    BuySkills();
    StartNextBuilding();
}

// ---- the moves ----------------------------------------------------------------------------------

void Autoplayer::TakeInNewcomers() {
    for (game::InjuredController* survivor : session_->scene().FindAll<game::InjuredController>()) {
        if (!survivor->isLoading || survivor->ConcreteInjured().IsActive()) continue;
        RayHit hit;
        hit.point = survivor->transform().Position();
        survivor->OnTapped(hit);
    }
}

void Autoplayer::BuySkills() {
    game::Player* player = ThePlayer();
    if (!player || !recipes_) return;
    for (const auto& [type, last] : LastLevels()) {
        if (ClassOf(type) != TechnologyClass::Skill) continue;
        std::optional<game::Recipe> recipe = game::Recipe::GetRecipeCopy(NextRecipe(type));
        if (!recipe || !PrerequisiteHolds(*recipe) || !player->CanGetSkill(*recipe)) continue;
        // What the skill card's button does.
        game::VibrationController::Vibrate(30);
        player->GetSkillResources(*recipe);
        player->AddUpgradeTechnology(type, true);
    }
}

void Autoplayer::StartNextBuilding() {
    game::TaskSystem* tasks = registry_ ? registry_->GlobalTaskSystem() : nullptr;
    if (!tasks || !tasks->IsTaskComplite()) return;
    std::optional<TechnologyType> next = ChooseBuilding();
    if (!next) return;
    std::optional<game::Recipe> recipe = game::Recipe::GetRecipeCopy(NextRecipe(*next));
    if (!recipe) return;
    // What the building card's button does.
    game::SoundManager::RequestOnce(game::SoundType::ButtonClick);
    game::VibrationController::Vibrate(30);
    tasks->SetNewTask(*recipe);
    game::GameManagerEvents::SelectNewGlobalTask.Raise();
}

std::optional<TechnologyType> Autoplayer::ChooseBuilding() const {
    game::Player* player = ThePlayer();
    if (!player) return std::nullopt;
    for (const Technology& point : tutorial_) {
        if (player->HaveTechnology(point)) continue;
        // The first point not yet reached leads, unless it cannot be started now.
        if (CanStart(point.TechnologyType())) return point.TechnologyType();
        break;
    }
    std::optional<TechnologyType> best;
    int bestLevel = 0;
    for (const auto& [type, last] : LastLevels()) {
        if (ClassOf(type) != TechnologyClass::Building || type == TechnologyType::Trolley || !CanStart(type)) continue;
        int level = LevelOf(type);
        if (!best || level < bestLevel) {
            best = type;
            bestLevel = level;
        }
    }
    if (!best && CanStart(TechnologyType::Trolley)) best = TechnologyType::Trolley;
    return best;
}

bool Autoplayer::CanStart(TechnologyType type) const {
    const game::Recipe* recipe = NextRecipe(type);
    if (!recipe || !PrerequisiteHolds(*recipe)) return false;
    // A site that is not registered yet belongs to a later stage: nobody could deliver there.
    return registry_ && registry_->GetBuilding(recipe->ProductionPlace()) != nullptr;
}

// ---- reading the camp ---------------------------------------------------------------------------

game::Player* Autoplayer::ThePlayer() const {
    game::GameManager* flow = flow_.Get();
    return flow && flow->PlayerIsLoaded() && playerStorage_ ? &playerStorage_->ConcretePlayer() : nullptr;
}

int Autoplayer::LevelOf(TechnologyType type) const {
    game::Player* player = ThePlayer();
    if (!player) return 0;
    // Read without GetPlayerTechnology, which would add level-0 records to the save.
    for (const Technology& t : player->PlayerTechnologies())
        if (t.TechnologyType() == type) return t.TechnologyLevel();
    return 0;
}

const game::Recipe* Autoplayer::NextRecipe(TechnologyType type) const {
    if (!recipes_) return nullptr;
    return recipes_->GetNextLevelRecipe(Technology(type, LevelOf(type)));
}

bool Autoplayer::PrerequisiteHolds(const game::Recipe& recipe) const {
    const Technology& needed = recipe.NecessaryTechnology();
    game::Player* player = ThePlayer();
    return needed.TechnologyType() == TechnologyType::None || (player && player->HaveTechnology(needed));
}

std::vector<std::pair<TechnologyType, int>> Autoplayer::LastLevels() const {
    std::vector<std::pair<TechnologyType, int>> out;
    if (!recipes_) return out;
    const auto& list = game::GameSettings::IsDevMode ? recipes_->TestRecipes() : recipes_->Recipes();
    auto note = [&out](TechnologyType type, int level) {
        for (auto& entry : out)
            if (entry.first == type) {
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
    for (const game::Recipe& r : list) note(r.NewTech().TechnologyType(), r.NewTech().TechnologyLevel());
    return out;
}

TechnologyClass Autoplayer::ClassOf(TechnologyType type) const {
    if (technologies_)
        if (const auto* unit = technologies_->GetTech(type)) return unit->GetTechnologyClass();
    return TechnologyClass::None;
}

bool Autoplayer::GoalReached() const {
    if (!ThePlayer()) return false;
    auto levels = LastLevels();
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
    auto levels = LastLevels();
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
        line << " | task " << TechnologyName(task->NewTech()) << LevelOf(task->NewTech()) + 1 << ":";
        const auto& needed = task->NecessaryResources();
        for (std::size_t i = 0; i < needed.size() && i < task->DeliveredResources().size(); ++i)
            line << " " << ResourceName(needed[i].ResourceType()) << " " << task->DeliveredResources()[i].ResourceCount()
                 << "/" << needed[i].ResourceCount();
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
        double end = last ? clock_ : stages_[i + 1].fromSeconds;
        std::snprintf(row, sizeof row, "  stage %d  from %9s  lasted %9s%s\n", stages_[i].stage,
                      MinutesAndSeconds(stages_[i].fromSeconds).c_str(), MinutesAndSeconds(end - stages_[i].fromSeconds).c_str(),
                      last ? "  (to the end of the run)" : "");
        out << row;
    }
    return out.str();
}

}  // namespace hl::app
