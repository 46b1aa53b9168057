// One frame of the whole camp: the shipped winter scene twenty simulated minutes into a game the
// autoplayer is playing (several survivors at work, nodes, buildings, the beast, sounds), stepped
// headless; the same camp with extra survivors at work; the whole game played from an empty
// save. The program counts every heap allocation (support/CountingAllocator.cpp replaces the
// global operator new here only), so each frame benchmark also says how many a frame makes on
// its own thread (the save writer's transactions run on another).
//
// Counters (the table in scripts/bench reads them): mean_us and p99_us per frame, allocs_mean and
// allocs_p99 per frame, step_allocs_mean and step_allocs_p99 of the scene's step alone (without
// the autoplayer's turn), survivors (objects in the world), with_task (holding a sub-task) and
// in_crowd (on the navigation crowd, walking or standing).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/support/BenchCamp.h"
#include "bench/support/CountingAllocator.h"
#include "bench/support/FrameStats.h"
#include "bench/support/WorkingCampData.h"
#include "engine/async/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace {

using hl::bench::BenchCamp;
using Clock = std::chrono::steady_clock;

// This thread's CPU time in seconds: beside the wall clock, what a frame cost on a machine that
// other work shares (the wall clock also counts the time the core spent on someone else).
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr double kWarmMinutes = 20.0;
// After survivors are added: long enough for each to be taken in, handed a sub-task and on its way.
constexpr double kSettleMinutes = 10.0 / 60.0;

// Runs one frame per benchmark iteration: `step`, the scene's frame (everything the game does),
// then `turn`, the autoplayer's (it reads the screen and taps like a player, in the benchmark's
// stead). Times the two together and counts the allocations of the whole frame and of the step
// alone. With HEARTHLINE_ALLOC_TRACE=1 it also prints where the measured frames allocated.
template <class Step, class Turn>
void MeasureFrames(benchmark::State& state, const char* title, Step&& step, Turn&& turn) {
    std::vector<double> us, allocs, stepAllocs;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    allocs.reserve(static_cast<std::size_t>(state.max_iterations));
    stepAllocs.reserve(static_cast<std::size_t>(state.max_iterations));
    hl::bench::StartAllocationTrace();
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state) {
        std::uint64_t before = hl::bench::ThreadAllocationCount();
        auto start = Clock::now();
        step();
        std::uint64_t afterStep = hl::bench::ThreadAllocationCount();
        turn();
        auto end = Clock::now();
        allocs.push_back(static_cast<double>(hl::bench::ThreadAllocationCount() - before));
        stepAllocs.push_back(static_cast<double>(afterStep - before));
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    const double cpu = ThreadCpuSeconds() - cpuStart;
    hl::bench::StopAllocationTrace(title, static_cast<std::uint64_t>(state.iterations()));
    state.counters["mean_us"] = hl::bench::Mean(us);
    state.counters["cpu_mean_us"] = cpu * 1e6 / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["p99_us"] = hl::bench::Percentile(us, 0.99);
    state.counters["allocs_mean"] = hl::bench::Mean(allocs);
    state.counters["allocs_p99"] = hl::bench::Percentile(allocs, 0.99);
    state.counters["step_allocs_mean"] = hl::bench::Mean(stepAllocs);
    state.counters["step_allocs_p99"] = hl::bench::Percentile(stepAllocs, 0.99);
}

// The camp's frame as BenchCamp::Frame plays it, in its two parts.
void MeasureCampFrames(benchmark::State& state, const char* title, BenchCamp& camp) {
    MeasureFrames(
        state, title, [&] { camp.session().Step(hl::bench::kFrame); },
        [&] { camp.autoplayer().AfterFrame(hl::bench::kFrame); });
}

void Describe(benchmark::State& state, const BenchCamp& camp) {
    state.counters["survivors"] = camp.Survivors();
    state.counters["with_task"] = camp.SurvivorsWithTask();
    state.counters["in_crowd"] = camp.SurvivorsInCrowd();
    if (!camp.Failure().empty()) state.SkipWithError(camp.Failure().c_str());
}

// The reference: a frame of a scene with the session's routine and tween systems and nothing in it.
void BM_EmptyFrame(benchmark::State& state) {
    hl::Scene scene(1);
    hl::RoutineScheduler routines(scene);
    hl::TweenManager tweens(scene);
    for (int i = 0; i < 600; ++i) scene.Step(hl::bench::kFrame);
    MeasureFrames(
        state, "empty frame", [&] { scene.Step(hl::bench::kFrame); }, [] {});
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->Iterations(100000);

void BM_CampFrame(benchmark::State& state) {
    BenchCamp camp("camp");
    camp.PlayMinutes(kWarmMinutes);
    MeasureCampFrames(state, "camp frame", camp);
    Describe(state, camp);
}
BENCHMARK(BM_CampFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// The same camp with range(0) extra survivors, added once it has played twenty minutes.
void BM_CampFrameSurvivors(benchmark::State& state) {
    BenchCamp camp("survivors");
    camp.PlayMinutes(kWarmMinutes);
    if (!camp.AddReadySurvivors(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the camp had no world controller or had not started its level");
        return;
    }
    camp.PlayMinutes(kSettleMinutes);
    const std::string title = "camp frame with " + std::to_string(state.range(0)) + " extra survivors";
    MeasureCampFrames(state, title.c_str(), camp);
    Describe(state, camp);
    state.counters["us_per_survivor"] = state.counters["mean_us"] / std::max(1, camp.Survivors());
}
BENCHMARK(BM_CampFrameSurvivors)->ArgName("extra")->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1800);
BENCHMARK(BM_CampFrameSurvivors)->ArgName("extra")->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(900);

// A camp where range(0) added survivors hold work (support/WorkingCampData.h: the site takes
// everyone, needs and nodes are scaled up, a second grove, quarry and mine): what a frame costs
// per working survivor as the camp grows. Added a few minutes in, once the first survivor is taken
// in and the level has started; measured once every one of them has had time to be handed a
// sub-task and set off.
constexpr double kWorkingWarmMinutes = 3.0;
constexpr double kWorkingSettleMinutes = 0.5;

void BM_CampFrameWorking(benchmark::State& state) {
    const std::filesystem::path scratch = hl::bench::ScratchFolder("working_data");
    try {
        hl::bench::WriteWorkingCampData(HEARTHLINE_SOURCE_DATA_DIR, scratch / "data");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    {
        BenchCamp camp("working", false, scratch / "data");
        camp.PlayMinutes(kWorkingWarmMinutes);
        if (!camp.AddReadySurvivors(static_cast<int>(state.range(0)))) {
            state.SkipWithError("the camp had no world controller or had not started its level");
        } else {
            camp.PlayMinutes(kWorkingSettleMinutes);
            const std::string title = "working camp frame with " + std::to_string(state.range(0)) + " extra survivors";
            MeasureCampFrames(state, title.c_str(), camp);
            Describe(state, camp);
            state.counters["us_per_survivor"] = state.counters["mean_us"] / std::max(1, camp.Survivors());
            state.counters["us_per_working"] = state.counters["mean_us"] / std::max(1, camp.SurvivorsWithTask());
            // What the work is: carrying to the site, building there, filling a warehouse.
            state.counters["delivering"] = camp.SurvivorsWithTask(hl::game::UnitTaskType::DeliveryToConstruction);
            state.counters["building"] = camp.SurvivorsWithTask(hl::game::UnitTaskType::Construction);
            state.counters["to_warehouse"] = camp.SurvivorsWithTask(hl::game::UnitTaskType::DeliveryToWarehouse);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
BENCHMARK(BM_CampFrameWorking)->ArgName("extra")->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1800);
BENCHMARK(BM_CampFrameWorking)->ArgName("extra")->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(900);

// The whole game from an empty save to every technology at its last level, as fast as the
// machine plays it, unseen as the headless player plays it; sim_per_real is simulated time over
// wall time.
void BM_WholeGame(benchmark::State& state) {
    for (auto _ : state) {
        BenchCamp camp("whole", false, {}, hl::bench::CampSight::Unseen);
        auto start = Clock::now();
        const double cpuStart = ThreadCpuSeconds();
        bool done = camp.PlayToEnd(150.0);
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = ThreadCpuSeconds() - cpuStart;
        state.SetIterationTime(wall);
        if (!done) state.SkipWithError("the autoplayer did not finish the game in 150 simulated minutes");
        state.counters["sim_minutes"] = camp.SimulatedSeconds() / 60.0;
        state.counters["wall_s"] = wall;
        state.counters["sim_per_real"] = camp.SimulatedSeconds() / wall;
        state.counters["sim_per_cpu"] = camp.SimulatedSeconds() / cpu;
    }
}
BENCHMARK(BM_WholeGame)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
