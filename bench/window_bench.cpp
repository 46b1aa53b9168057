// The window's frame: the whole camp late in a game (every technology at its last level, so every
// building stands at its top level and every survivor is in) stepped and drawn at 540x960 through
// software GL in an offscreen context, at both qualities. Counters give the frame-time
// percentiles, the draw calls and triangles, and where a frame's time goes (the shadow pass, the
// scene pass, the interface), measured by waiting for the GPU after each pass in separate frames.
// Also: start-up to the first drawn frame.
//
//   SDL_VIDEODRIVER=offscreen build/release/bench/window_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Autoplayer.h"
#include "app/DataLocator.h"
#include "app/GameSession.h"
#include "app/GameView.h"
#include "app/gl/GlApi.h"
#include "app/sdl/GlWindow.h"
#include "engine/store/SaveDirectory.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

std::unique_ptr<hl::sdl::GlWindow> OpenWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    hl::sdl::GlWindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    options.swapInterval = 0;
    options.es = hl::sdl::GlWindow::EnvironmentWantsEs();
    return std::make_unique<hl::sdl::GlWindow>(options);
}

hl::app::SessionConfig Config(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("hl_window_bench_" + name + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    hl::app::SessionConfig config;
    config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
    config.saveDir = hl::SaveDirectory::Prepare(dir);
    config.scenePath = hl::app::SceneForBiome("winter");
    config.navMeshFolders = hl::app::GeneratedDataFolders(config.dataDir);  // the mesh the build baked, as the game finds it
    config.devRecipes = true;  // the quick recipes reach the end in a few simulated minutes
    return config;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

void BM_WindowFrameLateCamp(benchmark::State& state) {
    const auto quality = state.range(0) == 0 ? hl::gl::RenderQuality::Low : hl::gl::RenderQuality::High;
    auto window = OpenWindow();
    hl::app::SessionConfig config = Config(state.range(0) == 0 ? "low" : "high");
    {
        hl::app::GameSession session(config);
        session.LoadScene();
        hl::app::GameView view(session, quality);
        hl::app::Autoplayer player;
        player.Attach(session);
        for (int f = 0; f < 60 * 60 * 60 && !player.GoalReached(); ++f) {
            view.FitTo({kWidth, kHeight});
            session.Step(kFrame);
            player.AfterFrame(kFrame);
        }
        if (!player.GoalReached()) state.SkipWithError("the autoplayer did not finish the camp");
        auto frame = [&] {
            view.FitTo({kWidth, kHeight});
            session.Step(kFrame);
            player.AfterFrame(kFrame);
            view.Draw(kWidth, kHeight);
            glFinish();  // what a swap waits for
        };
        for (int i = 0; i < 5; ++i) frame();  // uploads

        std::vector<double> ms;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            frame();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const auto& stats = view.Stats();
        state.counters["p50_ms"] = Percentile(ms, 0.5);
        state.counters["p95_ms"] = Percentile(ms, 0.95);
        state.counters["p99_ms"] = Percentile(ms, 0.99);
        state.counters["fps_p50"] = 1000.0 / std::max(Percentile(ms, 0.5), 1e-6);
        state.counters["draw_calls"] = stats.scene.drawCalls;
        state.counters["triangles"] = static_cast<double>(stats.scene.triangles);

        // Where the time goes: a few frames waiting for the GPU after each pass.
        view.SetTiming(true);
        std::vector<double> shadow, scene, ui;
        for (int i = 0; i < 10; ++i) {
            frame();
            shadow.push_back(view.Stats().scene.shadowMs);
            scene.push_back(view.Stats().scene.sceneMs);
            ui.push_back(view.Stats().uiMs);
        }
        state.counters["shadow_ms"] = Percentile(shadow, 0.5);
        state.counters["scene_ms"] = Percentile(scene, 0.5);
        state.counters["ui_ms"] = Percentile(ui, 0.5);
        player.Detach();
        session.Quit();
    }
    std::filesystem::remove_all(config.saveDir);
}
BENCHMARK(BM_WindowFrameLateCamp)->Arg(0)->Arg(1)->ArgNames({"high"})->Unit(benchmark::kMillisecond)->MinTime(3.0);

// From nothing to the first frame on screen: the session (data, save database), the scene and its
// navigation mesh, the meshes built and uploaded, one frame drawn and finished.
void BM_StartToFirstFrame(benchmark::State& state) {
    auto window = OpenWindow();
    for (auto _ : state) {
        hl::app::SessionConfig config = Config("start");
        auto start = std::chrono::steady_clock::now();
        {
            hl::app::GameSession session(config);
            session.LoadScene();
            hl::app::GameView view(session, hl::gl::RenderQuality::High);
            view.FitTo({kWidth, kHeight});
            session.Step(kFrame);
            view.Draw(kWidth, kHeight);
            glFinish();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            session.Quit();
        }
        std::filesystem::remove_all(config.saveDir);
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
