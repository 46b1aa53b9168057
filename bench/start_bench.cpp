// From process start to the first frame, headless: in process, the phases timed with a steady
// clock (opening the session: data and save database; loading the scene, which builds the
// navigation mesh; the first frame), and the navigation mesh build alone (built again on the
// loaded scene, which at that point holds no agents yet, so it does the same work); and the
// whole shipped binary started for one frame and waited for.
//
// Counters are milliseconds: session_ms, load_ms (includes the mesh), first_frame_ms, total_ms,
// nav_build_ms and nav_share (nav_build_ms / total_ms).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/support/BenchCamp.h"
#include "bench/support/FrameStats.h"
#include "engine/nav/NavWorld.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_StartToFirstFrameHeadless(benchmark::State& state) {
    std::vector<double> session, load, first, total, nav;
    for (auto _ : state) {
        auto dir = hl::bench::ScratchFolder("start");
        hl::app::SessionConfig config = hl::bench::BenchConfig(dir, false);
        auto start = Clock::now();
        auto s = std::make_unique<hl::app::GameSession>(config);
        session.push_back(MillisecondsSince(start));
        auto loadStart = Clock::now();
        s->LoadScene();
        load.push_back(MillisecondsSince(loadStart));
        auto frameStart = Clock::now();
        s->Step(hl::bench::kFrame);
        first.push_back(MillisecondsSince(frameStart));
        total.push_back(MillisecondsSince(start));
        state.SetIterationTime(total.back() / 1000.0);

        state.PauseTiming();
        auto navStart = Clock::now();
        hl::NavBuildResult built = s->scene().GetService<hl::NavWorld>()->Build();
        nav.push_back(MillisecondsSince(navStart));
        if (!built) state.SkipWithError(built.error.c_str());
        s->Quit();
        s.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        state.ResumeTiming();
    }
    state.counters["session_ms"] = hl::bench::Percentile(session, 0.5);
    state.counters["load_ms"] = hl::bench::Percentile(load, 0.5);
    state.counters["first_frame_ms"] = hl::bench::Percentile(first, 0.5);
    state.counters["total_ms"] = hl::bench::Percentile(total, 0.5);
    state.counters["nav_build_ms"] = hl::bench::Percentile(nav, 0.5);
    state.counters["nav_share"] = hl::bench::Percentile(nav, 0.5) / hl::bench::Percentile(total, 0.5);
}
BENCHMARK(BM_StartToFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The shipped binary: exec, data, save database, scene, one 1/60 s frame, the save at the end
// and exit, as a player's start pays it (plus the quit).
void BM_ProcessStartHeadless(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        auto dir = hl::bench::ScratchFolder("process");
        std::vector<std::string> args = {HEARTHLINE_BINARY, "--headless", "--seconds", "0.0167",
                                         "--save-dir", dir.string(), "--data-dir", HEARTHLINE_SOURCE_DATA_DIR};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        auto start = Clock::now();
        pid_t pid = 0;
        int status = 0;
        bool ran = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0 &&
                   waitpid(pid, &status, 0) == pid;
        ms.push_back(MillisecondsSince(start));
        state.SetIterationTime(ms.back() / 1000.0);
        posix_spawn_file_actions_destroy(&quiet);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the headless binary did not run one frame and exit 0");
            break;
        }
    }
    state.counters["median_ms"] = hl::bench::Percentile(ms, 0.5);
}
BENCHMARK(BM_ProcessStartHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
