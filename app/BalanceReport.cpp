/*
 * Adds up, frame by frame, the seconds the taken-in survivors spend in each activity and turns the
 * sums into CSV rows. The constructor writes the header, AfterFrame feeds the sums and calls
 * WriteRow when the autoplayer's clock reaches the next whole minute, and Finish writes what is
 * left at the end of the run. The order of BalanceActivity fixes both the share columns of the
 * header and the slots of seconds_, so header and row have to change together.
 */
#include "app/BalanceReport.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "engine/core/Scene.h"
#include "game/player/Injured.h"
#include "game/player/Player.h"
#include "game/player/PlayerWarehouse.h"
#include "game/survivors/InjuredController.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/UnitTask.h"
#include "game/ui/TutorialPoint.h"
#include "game/ui/TutorialSystem.h"

namespace hl::app {
namespace {

using game::InjuredState;

// The warehouse resources, in the order of the report's stock columns.
constexpr std::array kStocked{game::ResourceType::Wood, game::ResourceType::Stone, game::ResourceType::Ore};

// The state decides first; where it leaves the reason open, a sub-task in progress settles it.
// Move with such a task is ToWork, without one NoTask. States that are not listed count as NoTask
// too.
BalanceActivity ActivityOf(const game::Injured& survivor) {
    const game::UnitTask* task = survivor.InjuredTask().get();
    const bool working = task && task->GetTaskStatus() == game::TaskStatus::InProgress;
    switch (survivor.GetInjuredState()) {
        case InjuredState::Collect:
        case InjuredState::Construction:
        case InjuredState::Unloading:
        case InjuredState::Smelting:
        case InjuredState::Processing:
        case InjuredState::Hunting:
            return BalanceActivity::Working;
        case InjuredState::Deliver:
            return BalanceActivity::Carrying;
        // Without work a survivor waits by the fire: idle, not warming up for the work.
        case InjuredState::Froze:
            return working ? BalanceActivity::ToHearth : BalanceActivity::NoTask;
        case InjuredState::Warm:
            return working ? BalanceActivity::Warming : BalanceActivity::NoTask;
        case InjuredState::Wait:
            return BalanceActivity::Waiting;
        case InjuredState::Move:
            return working ? BalanceActivity::ToWork : BalanceActivity::NoTask;
        default:
            return BalanceActivity::NoTask;
    }
}

}  // namespace

// The constructor builds the share_ column names from these words, so changing one renames a
// column for whatever reads the CSV. Count is the number of activities, not one of them, and ends
// at "?".
const char* BalanceReport::ActivityName(BalanceActivity activity) {
    switch (activity) {
        case BalanceActivity::Working: return "working";
        case BalanceActivity::ToWork: return "to_work";
        case BalanceActivity::Carrying: return "carrying";
        case BalanceActivity::ToHearth: return "to_hearth";
        case BalanceActivity::Warming: return "warming";
        case BalanceActivity::Waiting: return "waiting";
        case BalanceActivity::NoTask: return "no_task";
        case BalanceActivity::Count: break;
    }
    return "?";
}

// Holds the stream by reference, so the stream has to outlive the report.
BalanceReport::BalanceReport(std::ostream& out) : out_(out) {
    out_ << "minute,stage,taken_in,waiting_newcomers";
    for (int a = 0; a < static_cast<int>(BalanceActivity::Count); ++a)
        out_ << ",share_" << ActivityName(static_cast<BalanceActivity>(a));
    // The stock names are written by hand and must keep the order of kStocked.
    out_ << ",stock_wood,stock_stone,stock_ore,task,task_delivered,task_needed,task_blows_done,task_blows,levels,"
            "levels_total,tutorial\n";
}

void BalanceReport::AfterFrame(GameSession& session, const Autoplayer& player, float dt) {
    // The tutorial point the player is shown at the end of the minute, with "+bubble" while its
    // bubble promises something.
    tutorial_.clear();
    for (game::TutorialSystem* tutorial : session.scene().FindAllKept<game::TutorialSystem>())
        if (const game::TutorialPoint* point = tutorial->GetActiveTutorial()) {
            tutorial_ = std::string(TechnologyName(point->PointTechnology().TechnologyType())) +
                        std::to_string(point->PointTechnology().TechnologyLevel());
            if (point->NeedShowWorldInfo) tutorial_ += "+bubble";
        }
    // The record says what a survivor is doing; the controllers say which records walk the camp.
    for (game::InjuredController* survivor : session.scene().FindAllKept<game::InjuredController>()) {
        const game::Injured& record = survivor->ConcreteInjured();
        if (!survivor->isLoading || !record.IsActive()) continue;
        // Each counted survivor adds dt, so the sums are survivor-seconds: two survivors over a
        // full minute make 120, not 60.
        seconds_[static_cast<std::size_t>(ActivityOf(record))] += dt;
    }
    // The row falls on the first frame at or past the mark. The mark is multiplied out from the
    // minute's number, so a late frame does not push the later marks back.
    if (player.Clock() >= nextMinute_ * 60.0) {
        WriteRow(player);
        ++nextMinute_;
    }
}

void BalanceReport::Finish(const Autoplayer& player) {
    // A full row moves rowStart_ to the clock, so a run that ends right on the row at 120 s gets
    // no second one, while a run that ends at 150 s gets a last row marked 2.500.
    if (player.Clock() > rowStart_ + 1e-6) WriteRow(player);
}

void BalanceReport::WriteRow(const Autoplayer& autoplayer) {
    const double clock = autoplayer.Clock();
    game::Player* player = autoplayer.ThePlayer();
    char minute[32];
    std::snprintf(minute, sizeof minute, "%.3f", clock / 60.0);
    out_ << minute;
    if (!player) {
        out_ << "\n";
        return;
    }
    int takenIn = 0, waiting = 0;
    for (const auto& survivor : player->Injureds()) (survivor->IsActive() ? takenIn : waiting)++;
    out_ << "," << player->WorldEtap() << "," << takenIn << "," << waiting;
    double total = 0;
    for (double s : seconds_) total += s;
    for (double s : seconds_) {
        char share[16];
        // With 90 of 120 survivor-seconds spent working, the share is 0.7500. With no survivor
        // counted the total is 0, and the test writes zeros instead of dividing by it.
        std::snprintf(share, sizeof share, "%.4f", total > 0 ? s / total : 0.0);
        out_ << "," << share;
    }
    std::map<game::ResourceType, int> stock;
    for (const auto& warehouse : player->PlayerWarehouses())
        if (warehouse) stock[warehouse->GetResourceType()] += warehouse->ResourceCells();
    // A resource without a warehouse reads as 0, because the map's operator[] creates the missing
    // entry with that value.
    for (game::ResourceType type : kStocked) out_ << "," << stock[type];

    const game::GameTask* task = player->CurrentTask().get();
    if (task && task->GetTaskStatus() == game::TaskStatus::InProgress) {
        int delivered = 0, needed = 0;
        for (const auto& unit : task->DeliveredResources()) delivered += unit.ResourceCount();
        for (const auto& unit : task->NecessaryResources()) needed += unit.ResourceCount();
        out_ << "," << TechnologyName(task->NewTech()) << "," << delivered << "," << needed << ","
             << task->NeedConstructionPoint() - task->RestConstructionPoint() << "," << task->NeedConstructionPoint();
    } else {
        // An empty task name and four zeros fill the same five columns as the branch above, so the
        // columns after them stay in place.
        out_ << ",,0,0,0,0";
    }
    std::string levels;
    int levelsTotal = 0;
    for (const auto& t : player->PlayerTechnologies()) {
        if (t.TechnologyLevel() <= 0) continue;
        // Spaces, not commas, part the levels, so the whole list stays in one CSV column.
        if (!levels.empty()) levels += ' ';
        levels += TechnologyName(t.TechnologyType()) + std::to_string(t.TechnologyLevel());
        levelsTotal += t.TechnologyLevel();
    }
    out_ << "," << levels << "," << levelsTotal << "," << tutorial_ << "\n";
    out_.flush();
    // The next row starts from empty sums; without this its shares would cover the whole run so
    // far.
    seconds_.fill(0);
    rowStart_ = clock;
}

}  // namespace hl::app
