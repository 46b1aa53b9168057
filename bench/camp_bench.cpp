// One frame of the whole camp: the shipped winter scene twenty simulated minutes into a game the
// autoplayer is playing (several survivors at work, nodes, buildings, the beast, sounds), stepped
// headless. The game logic of a frame must stay far below a phone's 16.7 ms frame budget.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "engine/store/SaveDirectory.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_CampFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("hl_camp_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    hl::app::SessionConfig config;
    config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
    config.saveDir = hl::SaveDirectory::Prepare(dir);
    config.scenePath = hl::app::SceneForBiome("winter");
    {
        auto session = std::make_unique<hl::app::GameSession>(config);
        session->LoadScene();
        hl::app::Autoplayer player;
        player.Attach(*session);
        for (int f = 0; f < 20 * 60 * 60; ++f) {
            session->Step(kFrame);
            player.AfterFrame(kFrame);
        }
        for (auto _ : state) {
            session->Step(kFrame);
            player.AfterFrame(kFrame);
        }
        player.Detach();
        session->Quit();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CampFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
