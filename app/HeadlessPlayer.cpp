#include "app/HeadlessPlayer.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/AwayCatchUp.h"
#include "app/BalanceReport.h"
#include "app/DataLocator.h"
#include "app/GameSession.h"
#include "app/InputPlayback.h"
#include "app/RunSupport.h"
#include "app/SaveFolderAccess.h"
#include "app/StopSignals.h"
#include "app/UiDump.h"
#include "app/WorldDump.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Time.h"
#include "engine/render/MeshLibrary.h"
#include "engine/store/KeyValueStore.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerStorage.h"

namespace hl::app {

namespace {
// Ten simulated minutes between the catch-up's progress lines.
constexpr std::int64_t kAwayReportFrames = 10 * 60 * 60;
}  // namespace

int RunHeadless(const HeadlessRun& run) {
    const float step = 1.0f / 60.0f;
    const Options& o = run.options;
    const double bound = RunSeconds(o);
    const auto frames = static_cast<std::int64_t>(std::llround(bound * 60.0));
    // A run that names a goal (until complete, or a bound in minutes) fails when it misses it.
    const bool goalMatters = o.autoplay && (o.untilComplete || o.maxMinutes);
    auto wallStart = std::chrono::steady_clock::now();

    SessionConfig config = ConfigForRun(o, run.dataDir, run.version);
    // Held until the session is gone: its components still save while they are destroyed.
    std::optional<SaveFolderLock> lock;
    try {
        std::optional<std::filesystem::path> dir;
        if (run.options.saveDir) dir = *run.options.saveDir;
        config.saveDir = SaveDirectory::Prepare(dir);
        lock = LockSaveFolder(config.saveDir, run.err);
        if (!lock) return 1;
    } catch (const StoreError& e) {
        run.err << "hearthline: " << e.what() << "\n";
        return 1;
    }

    std::optional<InputPlayback> input;
    if (o.inputScript) {
        InputScriptResult script = LoadInputScript(*o.inputScript);
        if (!script.ok()) {
            run.err << "hearthline: " << script.error << "\n";
            return 2;
        }
        input.emplace(std::move(script.script), run.out);
    }

    // From here a Ctrl-C or a SIGTERM ends the run at the next frame, saved, as its end would.
    StopSignals stop;
    try {
        GameSession session(config);
        StartupPrinter printer(run.out, session.scene());
        run.out << "headless: data " << run.dataDir.string() << ", scene " << config.scenePath << ", saves "
                << config.saveDir.string() << ", seed " << run.options.seed << "\n";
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
        std::optional<Autoplayer> player;
        std::ofstream balanceFile;
        std::optional<BalanceReport> balance;
        if (o.autoplay) {
            player.emplace();
            player->Attach(session);
            if (o.balanceFile) {
                balanceFile.open(*o.balanceFile, std::ios::out | std::ios::trunc);
                if (!balanceFile) throw std::runtime_error(*o.balanceFile + ": cannot write the balance report there");
                balance.emplace(balanceFile);
            }
        }

        FixedClock clock(step);
        auto playStart = std::chrono::steady_clock::now();
        auto minuteStart = playStart;
        bool reached = false;
        for (std::int64_t f = 1; f <= frames && !reached && !stop.Requested(); ++f) {
            float dt = clock.NextFrameSeconds();
            // What is due once f - 1 frames have run; counted in frames, so a script time lands on
            // the frame a person would expect.
            if (input) input->RunDue(session, static_cast<double>(f - 1) / 60.0);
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
            player->AfterFrame(dt);
            if (balance) balance->AfterFrame(session, *player, dt);
            if (!player->Failure().empty()) break;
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
        std::string failure;
        if (player) {
            if (!reached) reached = player->GoalReached();
            if (balance) {
                balance->Finish(*player);
                if (!balanceFile.flush()) throw std::runtime_error(*o.balanceFile + ": the balance report could not be written");
            }
            run.out << player->Summary();
            double minutes = player->Clock() / 60.0;
            char pace[160];
            std::snprintf(pace, sizeof pace, "autoplay: %s after %.1f simulated minutes; %.3f s wall per simulated minute\n",
                          reached ? "every technology at its last level" : "goal not reached", minutes,
                          minutes > 0 ? playWall / minutes : 0.0);
            run.out << pace;
            failure = player->Failure();
            player->Detach();
        }
        if (input) run.out << input->Summary() << "\n";
        if (o.dumpUi) PrintUi(session.scene(), run.out);
        if (o.dumpWorld) PrintWorld(session.scene(), MeshLibrary::Load(session.assets()), run.out);
        session.Quit();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        char summary[200];
        std::snprintf(summary, sizeof summary,
                      "headless run done: %.1f s simulated in %lld frames, %.3f s wall, %zu objects",
                      session.scene().time().time, static_cast<long long>(session.scene().time().frameCount), wall,
                      session.scene().Objects().size());
        run.out << summary << std::endl;
        return RunExitStatus(session.scene(), {stoppedBy, failure, goalMatters && !reached, bound}, run.err);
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
