#include "app/HeadlessPlayer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/AwayCatchUp.h"
#include "app/BalanceReport.h"
#include "app/DataLocator.h"
#include "app/GameSession.h"
#include "app/RunScaffold.h"
#include "app/RunSupport.h"
#include "app/StopSignals.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"

namespace hl::app {

namespace {
// Ten simulated minutes between the catch-up's progress lines.
constexpr std::int64_t kAwayReportFrames = 10 * 60 * 60;
}  // namespace

int RunHeadless(const HeadlessRun& run) {
    const float step = 1.0f / 60.0f;
    const Options& o = run.options;
    const auto frames = static_cast<std::int64_t>(std::llround(RunSeconds(o) * 60.0));
    auto wallStart = std::chrono::steady_clock::now();

    SessionConfig config = ConfigForRun(o, run.dataDir, run.version);
    // Nobody sees a headless run's frames; only the world dump at its end looks at what they hold.
    config.drawn = o.dumpWorld;
    RunScaffold scaffold(o, run.out, run.err);
    if (!scaffold.LockSaves(config, o.saveDir)) return 1;
    if (!scaffold.LoadInput()) return 2;

    // From here a Ctrl-C or a SIGTERM ends the run at the next frame, saved, as its end would.
    StopSignals stop;
    try {
        GameSession session(config);
        StartupPrinter printer(run.out, session.scene());
        run.out << "headless: data " << run.dataDir.string() << ", scene " << config.scenePath << ", saves "
                << config.saveDir.string() << ", seed " << o.seed << "\n";
        session.LoadScene();
        // The time away is played before anyone (script, autoplayer) takes control.
        AwayCatchUp away(session, o.awaySeconds, o.noAway);
        while (away.Playing() && !stop.Requested()) {
            away.PlaySlice(kAwayReportFrames);
            if (away.Playing()) {
                char line[96];
                std::snprintf(line, sizeof line, "away: %.0f of %.0f s played", away.SecondsPlayed(),
                              away.Decision().playSeconds);
                run.out << line << std::endl;
            }
        }
        away.Finish();
        // The autoplayer plays from the camp on, as the benchmarks and balance runs expect; a
        // person (or a script) sees what happened first.
        if (!o.autoplay) away.ShowReport();
        scaffold.StartPlay(session);
        Autoplayer* player = scaffold.player();
        std::ofstream balanceFile;
        std::optional<BalanceReport> balance;
        if (player && o.balanceFile) {
            balanceFile.open(*o.balanceFile, std::ios::out | std::ios::trunc);
            if (!balanceFile) throw std::runtime_error(*o.balanceFile + ": cannot write the balance report there");
            balance.emplace(balanceFile);
        }

        FixedClock clock(step);
        auto playStart = std::chrono::steady_clock::now();
        auto minuteStart = playStart;
        bool reached = false;
        for (std::int64_t f = 1; f <= frames && !reached && !stop.Requested(); ++f) {
            float dt = clock.NextFrameSeconds();
            // What is due once f - 1 frames have run; counted in frames, so a script time lands on
            // the frame a person would expect.
            scaffold.BeforeStep(session, static_cast<double>(f - 1) / 60.0);
            session.Step(dt);
            if (!player) {
                if (f % 60 == 0) {
                    char line[64];
                    std::snprintf(line, sizeof line, "t=%.1fs frame=%lld", session.scene().time().time,
                                  static_cast<long long>(session.scene().time().frameCount));
                    run.out << line << "\n";
                }
                continue;
            }
            // The balance report reads the frame as the autoplayer left it, even its last one.
            const bool playing = scaffold.AfterStep(dt);
            if (balance) balance->AfterFrame(session, *player, dt);
            if (!playing) break;
            if (f % 60 == 0 && o.untilComplete) reached = player->GoalReached();
            if (f % 3600 == 0 || reached) {
                auto now = std::chrono::steady_clock::now();
                double minuteWall = std::chrono::duration<double>(now - minuteStart).count();
                minuteStart = now;
                char wall[48];
                std::snprintf(wall, sizeof wall, " | %.2f s wall", minuteWall);
                // Flushed, so a watcher of a piped run sees the camp as it goes.
                run.out << player->ProgressLine() << wall << std::endl;
            }
        }
        // A signal after the last frame changes nothing: the run ends as it was going to.
        const int stoppedBy = stop.Signal();
        double playWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - playStart).count();
        if (player && !reached) reached = player->GoalReached();
        if (balance) {
            balance->Finish(*player);
            if (!balanceFile.flush()) throw std::runtime_error(*o.balanceFile + ": the balance report could not be written");
        }
        const std::string failure = scaffold.EndPlay(session, reached, [&] {
            double minutes = player->Clock() / 60.0;
            char pace[160];
            std::snprintf(pace, sizeof pace, "autoplay: %s after %.1f simulated minutes; %.3f s wall per simulated minute\n",
                          reached ? "every technology at its last level" : "goal not reached", minutes,
                          minutes > 0 ? playWall / minutes : 0.0);
            run.out << pace;
        });
        session.Quit();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        char summary[200];
        std::snprintf(summary, sizeof summary,
                      "headless run done: %.1f s simulated in %lld frames, %.3f s wall, %zu objects",
                      session.scene().time().time, static_cast<long long>(session.scene().time().frameCount), wall,
                      session.scene().Objects().size());
        run.out << summary << std::endl;
        return scaffold.ExitStatus(session.scene(), stoppedBy, failure, reached);
    } catch (const LoadError& e) {
        run.err << "hearthline: " << e.what() << "\n";
        return 1;
    } catch (const StoreError& e) {
        run.err << "hearthline: " << e.what() << "\n";
        return 1;
    } catch (const std::runtime_error& e) {
        run.err << "hearthline: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace hl::app
