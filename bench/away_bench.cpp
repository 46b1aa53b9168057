// Two hours away at the late camp, caught up as the next launch does: the last building stage of
// the end-of-game record, played at the fixed 1/60 s step with nobody tapping, in the window's
// 50 ms slices. A player waits for all of it behind the loading bar, so both the whole and the
// longest wait between two bar updates count.
//
//   BM_CatchUpTwoHoursLateCamp   wall_s (whole catch-up), bar_gap_ms (longest slice),
//                                sim_per_real (simulated time over wall time)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/AwayCatchUp.h"
#include "app/CommandLine.h"
#include "app/DataLocator.h"
#include "app/GameSession.h"
#include "app/RunSupport.h"
#include "app/SaveCommands.h"
#include "bench/support/BenchCamp.h"
#include "engine/core/Log.h"
#include "engine/store/SaveDirectory.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTwoHours = 7200.0;

void BM_CatchUpTwoHoursLateCamp(benchmark::State& state) {
    hl::log::Sink previous = hl::log::SetSink([](std::string_view) {});
    double wall = 0, gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path dir = hl::bench::ScratchFolder("away");
        hl::app::Options import;
        import.saveDir = dir.string();
        import.importSave = std::string(HEARTHLINE_TEST_DATA_DIR) + "/saves/end_of_game.json";
        std::ostringstream out, err;
        if (hl::app::RunSaveTool(import, out, err) != 0) {
            state.SkipWithError(("the late camp could not be imported: " + err.str()).c_str());
            break;
        }
        hl::app::Options run;
        hl::app::SessionConfig config = hl::app::ConfigForRun(run, HEARTHLINE_SOURCE_DATA_DIR, "bench");
        config.saveDir = hl::SaveDirectory::Prepare(dir);
        {
            hl::app::GameSession session(config);
            session.LoadScene();
            state.ResumeTiming();
            const auto start = Clock::now();
            hl::app::AwayCatchUp away(session, kTwoHours, false);
            auto last = start;
            while (away.Playing()) {
                away.PlayFor(std::chrono::milliseconds(50));
                const auto now = Clock::now();
                gap = std::max(gap, std::chrono::duration<double, std::milli>(now - last).count());
                last = now;
            }
            away.Finish();
            wall = std::chrono::duration<double>(Clock::now() - start).count();
            state.PauseTiming();
            if (away.SecondsPlayed() < kTwoHours - 1) state.SkipWithError("the catch-up did not play two hours");
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        state.ResumeTiming();
    }
    hl::log::SetSink(previous);
    state.counters["wall_s"] = wall;
    state.counters["bar_gap_ms"] = gap;
    state.counters["sim_per_real"] = wall > 0 ? kTwoHours / wall : 0;
}
BENCHMARK(BM_CatchUpTwoHoursLateCamp)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
