// How long the game takes to start, headless, piece by piece: the session (save database, data
// folder, kinds), the scene's load, the navigation mesh (baked or built), and the whole start up to
// the end of the first frame. A phone player waits for all of it before the camp shows.
//
//   BM_StartHeadless             session + scene + baked navigation mesh + first frame
//   BM_StartHeadlessBuildingNav  the same when the baked mesh is missing or stale (built at load)
//   BM_StartSession              the session alone (fresh save folder)
//   BM_StartSceneLoad            the scene's load alone, without navigation
//   BM_NavBuildCamp              building the winter camp's mesh from its scene data
//   BM_NavLoadBakedCamp          loading the winter camp's baked mesh (read, checked, queries set up)
//   BM_StartFirstFrame           the first frame after the load
//
// Each start uses a new save folder, as a first start does; the folder is removed outside the
// timing. Every figure is wall time per start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/DataLocator.h"
#include "app/GameSession.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/nav/NavWorld.h"
#include "engine/store/SaveDirectory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

struct QuietLog {
    hl::log::Sink previous = hl::log::SetSink([](std::string_view) {});
    ~QuietLog() { hl::log::SetSink(previous); }
};

struct StartFolder {
    fs::path dir = fs::temp_directory_path() / ("hl_start_bench_" + std::to_string(::getpid()));
    StartFolder() { fs::remove_all(dir); }
    ~StartFolder() { fs::remove_all(dir); }
    hl::app::SessionConfig Config(bool baked) {
        fs::remove_all(dir);
        hl::app::SessionConfig config;
        config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
        config.saveDir = hl::SaveDirectory::Prepare(dir);
        config.scenePath = hl::app::SceneForBiome("winter");
        if (baked) config.navMeshFolders = hl::app::GeneratedDataFolders(config.dataDir);
        return config;
    }
};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

hl::NavWorld& Nav(hl::app::GameSession& session) { return *session.scene().GetService<hl::NavWorld>(); }

void StartToFirstFrame(benchmark::State& state, bool baked) {
    QuietLog quiet;
    StartFolder folder;
    for (auto _ : state) {
        hl::app::SessionConfig config = folder.Config(baked);
        auto start = Clock::now();
        auto session = std::make_unique<hl::app::GameSession>(config);
        session->LoadScene();
        session->Step(kFrame);
        state.SetIterationTime(Seconds(start));
        if (baked && !Nav(*session).IsBuilt()) state.SkipWithError("no navigation mesh");
        session.reset();
    }
}

void BM_StartHeadless(benchmark::State& state) { StartToFirstFrame(state, true); }
BENCHMARK(BM_StartHeadless)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartHeadlessBuildingNav(benchmark::State& state) { StartToFirstFrame(state, false); }
BENCHMARK(BM_StartHeadlessBuildingNav)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartSession(benchmark::State& state) {
    QuietLog quiet;
    StartFolder folder;
    for (auto _ : state) {
        hl::app::SessionConfig config = folder.Config(true);
        auto start = Clock::now();
        auto session = std::make_unique<hl::app::GameSession>(config);
        state.SetIterationTime(Seconds(start));
        session.reset();
    }
}
BENCHMARK(BM_StartSession)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartSceneLoad(benchmark::State& state) {
    QuietLog quiet;
    StartFolder folder;
    for (auto _ : state) {
        hl::app::SessionConfig config = folder.Config(true);
        auto session = std::make_unique<hl::app::GameSession>(config);
        auto start = Clock::now();
        hl::SceneLoader(session->assets()).Load(session->scene(), config.scenePath);
        state.SetIterationTime(Seconds(start));
        session.reset();
    }
}
BENCHMARK(BM_StartSceneLoad)->UseManualTime()->Unit(benchmark::kMillisecond);

// The winter camp loaded once; its mesh built or loaded again at every iteration.
void NavOnCamp(benchmark::State& state, bool baked) {
    QuietLog quiet;
    StartFolder folder;
    hl::app::SessionConfig config = folder.Config(true);
    auto session = std::make_unique<hl::app::GameSession>(config);
    session->LoadScene();
    hl::NavBakedSource source{
        hl::app::GeneratedDataFolders(config.dataDir).back() / hl::app::BakedNavMeshPath(config.scenePath),
        config.scenePath};
    for (auto _ : state) {
        hl::NavBuildResult r = baked ? Nav(*session).Build(source) : Nav(*session).Build();
        if (!r || r.baked != baked) state.SkipWithError(baked ? "the baked mesh was not used" : r.error.c_str());
        benchmark::DoNotOptimize(r.polygonCount);
    }
    session.reset();
}

void BM_NavBuildCamp(benchmark::State& state) { NavOnCamp(state, false); }
BENCHMARK(BM_NavBuildCamp)->Unit(benchmark::kMillisecond);

void BM_NavLoadBakedCamp(benchmark::State& state) { NavOnCamp(state, true); }
BENCHMARK(BM_NavLoadBakedCamp)->Unit(benchmark::kMicrosecond);

void BM_StartFirstFrame(benchmark::State& state) {
    QuietLog quiet;
    StartFolder folder;
    for (auto _ : state) {
        hl::app::SessionConfig config = folder.Config(true);
        auto session = std::make_unique<hl::app::GameSession>(config);
        session->LoadScene();
        auto start = Clock::now();
        session->Step(kFrame);
        state.SetIterationTime(Seconds(start));
        session.reset();
    }
}
BENCHMARK(BM_StartFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
