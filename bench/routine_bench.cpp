// Cost of the routine scheduler's step with many routines waiting, and of starting a routine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/async/Awaitables.h"
#include "engine/async/RoutineScheduler.h"
#include "engine/async/RoutineSet.h"
#include "engine/core/Scene.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

hl::Routine TickForever(hl::RoutineScheduler&, std::int64_t& ticks) {
    for (;;) {
        co_await hl::NextFrame();
        ++ticks;
    }
}

hl::Routine WaitLong(hl::RoutineScheduler&, hl::CancellationToken token) {
    for (;;) co_await hl::Delay(3'600'000, token);
}

// Every routine resumes every frame: the trolley and beast kind of wait, at scale.
void BM_StepWithEveryRoutineResuming(benchmark::State& state) {
    hl::Scene scene;
    hl::RoutineScheduler routines(scene);
    hl::RoutineSet set;
    std::int64_t ticks = 0;
    for (std::int64_t i = 0; i < state.range(0); ++i) set.Start(TickForever(routines, ticks));
    for (auto _ : state) scene.Step(kStep);
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepWithEveryRoutineResuming)->Arg(100)->Arg(1000)->Arg(10000);

// Routines parked on long delays, as resource nodes waiting to respawn: the step only looks.
void BM_StepWithEveryRoutineWaiting(benchmark::State& state) {
    hl::Scene scene;
    hl::RoutineScheduler routines(scene);
    hl::CancellationSource source;
    hl::RoutineSet set;
    for (std::int64_t i = 0; i < state.range(0); ++i) set.Start(WaitLong(routines, source.Token()));
    for (auto _ : state) scene.Step(kStep);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepWithEveryRoutineWaiting)->Arg(100)->Arg(1000)->Arg(10000);

hl::Routine ZeroDelays(hl::RoutineScheduler&) {
    co_await hl::Delay(0);
    co_await hl::Delay(0);
}

// Start and run to the end without suspending: the frame allocation and bookkeeping alone.
void BM_StartRoutineThatNeverSuspends(benchmark::State& state) {
    hl::Scene scene;
    hl::RoutineScheduler routines(scene);
    for (auto _ : state) {
        hl::Routine r = ZeroDelays(routines);
        benchmark::DoNotOptimize(r.State());
    }
}
BENCHMARK(BM_StartRoutineThatNeverSuspends);

}  // namespace
