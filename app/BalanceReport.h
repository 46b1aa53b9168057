#pragma once
// BalanceReport: what a designer tunes the camp's pace from. Fed after every frame of an
// autoplayed game, it writes one CSV row per simulated minute (and one for the last part-minute):
// the stage, the survivors taken in and waiting, how the taken-in survivors spent that minute
// (shares of their time by activity), the warehouses' stock per resource, the running task and its
// progress, the technology levels reached, and the tutorial point on show. tools/plot_balance.py draws it; scripts/balance
// runs many games and tables them.
//
// Activities, from what each taken-in survivor is doing in a frame:
//   working    collecting, hunting, smelting, forging, unloading or hammering at its target
//   to_work    walking to a node or a site with a sub-task
//   carrying   walking with a load to a site, warehouse, smelter or forge
//   to_hearth  walking to the hearth to warm up, its sub-task waiting
//   warming    warming at the hearth, its sub-task waiting
//   waiting    standing at a site until its resources are delivered
//   no_task    holding no sub-task (between sub-tasks, or nothing to give: it waits by the fire)
//
// Main thread only; it reads the scene and the player record and changes nothing.
#include <array>
#include <ostream>
#include <string>

namespace hl::app {

class Autoplayer;
class GameSession;

enum class BalanceActivity {
    Working,
    ToWork,
    Carrying,
    ToHearth,
    Warming,
    Waiting,
    NoTask,
    Count
};

class BalanceReport {
public:
    // Writes the header line at once.
    explicit BalanceReport(std::ostream& out);

    // After each frame of `dt` simulated seconds, once the autoplayer has had its turn.
    void AfterFrame(GameSession& session, const Autoplayer& player, float dt);
    // The row of the part-minute since the last one, if any time has passed.
    void Finish(const Autoplayer& player);

    static const char* ActivityName(BalanceActivity activity);

private:
    void WriteRow(const Autoplayer& player);

    std::ostream& out_;
    std::array<double, static_cast<std::size_t>(BalanceActivity::Count)> seconds_{};
    double rowStart_ = 0;
    std::string tutorial_;
    int nextMinute_ = 1;
};

}  // namespace hl::app
