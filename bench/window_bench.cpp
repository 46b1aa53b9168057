// The window as a player sees it: frames presented to a real window (run it under Xvfb, pinned to
// the cores being measured), every swap timestamped, each figure beside its reference measured in
// the same run and the same window: an empty frame (clear and swap) of the same size, so the ratio
// holds on a busy machine.
//
//   taskset -c 0,1 env LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1200x2000x24" build/release/bench/window_bench
//
// - BM_WindowFrame: the late camp (the end-of-game save, every building at its top level) or the
//   early one (two autoplayed minutes of a new game), stepped and drawn at 540x960 or 1080x1920, at
//   each quality. Counters: frame p50/p99 at the quality's scene scale and at full scale (what the
//   window drew before the scene had its own scale), the empty frame, the scene's pixels, and the
//   allocations our drawing makes per frame (operator new on the frame's thread during the draw and
//   the swap, asked for by our code: the renderer, the interface batch, text layout), beside those
//   the GL driver's own code asks for (its shader compiler is C++; the rest of Mesa allocates with
//   malloc, which is not counted).
// - BM_IdleCampCpu: the game itself (the hearthline binary) on the late camp at 540x960, low, left
//   alone: the share of a core it uses, at the default pacing and at --fps-cap 30, beside an empty
//   frame presented at 30 a second by this process.
// - BM_FirstFrame: from starting the hearthline binary to its line saying the first frame is on
//   the screen, beside opening an empty window (SDL video, GL context, one clear and swap) here.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "app/GameView.h"
#include "app/RunSupport.h"
#include "app/SaveCommands.h"
#include "app/gl/GlApi.h"
#include "app/sdl/GlWindow.h"
#include "bench/support/BenchCamp.h"
#include "bench/support/CountingAllocator.h"
#include "bench/support/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/store/SaveDirectory.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 20;
constexpr int kMeasuredFrames = 240;
constexpr int kEmptyFrames = 120;

double MsSince(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

std::unique_ptr<hl::sdl::GlWindow> OpenWindow(int width, int height) {
    hl::sdl::GlWindowOptions options;
    options.width = width;
    options.height = height;
    options.swapInterval = 0;  // every frame as fast as it comes: the pacing is measured apart
    options.resizable = false;
    options.allowVirtualDisplay = std::getenv("SDL_VIDEODRIVER") != nullptr;
    options.es = hl::sdl::GlWindow::EnvironmentWantsEs();
    return std::make_unique<hl::sdl::GlWindow>(options);
}

void Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

// Swap-to-swap times of clear-and-swap frames: what the window costs with nothing in it.
double EmptyFrameP50(hl::sdl::GlWindow& window) {
    const hl::Vec2 size = window.DrawableSize();
    std::vector<double> ms;
    auto last = Clock::now();
    for (int i = 0; i < kEmptyFrames + 10; ++i) {
        Pump();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
        glClearColor(0.5f, 0.6f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.Swap();
        const auto now = Clock::now();
        if (i >= 10) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    return hl::bench::Percentile(ms, 0.5);
}

std::string TestSave() { return std::string(HEARTHLINE_TEST_DATA_DIR) + "/saves/end_of_game.json"; }

// A save folder holding the late camp, made with the game's own import.
bool ImportLateCamp(const std::filesystem::path& dir, std::string& error) {
    hl::app::Options import;
    import.saveDir = dir.string();
    import.importSave = TestSave();
    std::ostringstream out, err;
    if (hl::app::RunSaveTool(import, out, err) == 0) return true;
    error = "the late camp could not be imported: " + err.str();
    return false;
}

struct FrameFigures {
    std::vector<double> ms;
    std::vector<double> drawAllocs;    // asked for by our code: the renderer, the interface, text
    std::vector<double> driverAllocs;  // by the GL driver's own (its shader compiler)
};

// Steps and draws `frames` frames, each timed from the last swap to its own.
FrameFigures Frames(hl::sdl::GlWindow& window, hl::app::GameSession& session, hl::app::GameView& view,
                    hl::app::Autoplayer* player, int frames) {
    FrameFigures f;
    const hl::Vec2 size = window.DrawableSize();
    auto last = Clock::now();
    for (int i = 0; i < frames; ++i) {
        hl::bench::PauseAllocationTrace();  // a trace shows the drawing's, which the count is
        Pump();
        view.FitTo(size);
        session.Step(kFrame);
        if (player) player->AfterFrame(kFrame);
        hl::bench::ResumeAllocationTrace();
        const std::uint64_t before = hl::bench::ThreadAllocationCount();
        const std::uint64_t libraryBefore = hl::bench::ThreadLibraryAllocationCount();
        hl::bench::SortThreadAllocations(true);
        view.Draw(static_cast<int>(size.x), static_cast<int>(size.y));
        window.Swap();
        hl::bench::SortThreadAllocations(false);
        const auto library = static_cast<double>(hl::bench::ThreadLibraryAllocationCount() - libraryBefore);
        f.drawAllocs.push_back(static_cast<double>(hl::bench::ThreadAllocationCount() - before) - library);
        f.driverAllocs.push_back(library);
        const auto now = Clock::now();
        f.ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    return f;
}

// range(0): 0 early camp, 1 late camp; range(1): window height (540 wide per 960); range(2): 0 low, 1 high.
void BM_WindowFrame(benchmark::State& state) {
    hl::log::Sink previous = hl::log::SetSink([](std::string_view) {});
    const bool late = state.range(0) == 1;
    const int height = static_cast<int>(state.range(1));
    const int width = height * 9 / 16;
    const auto quality = state.range(2) == 0 ? hl::gl::RenderQuality::Low : hl::gl::RenderQuality::High;
    const std::filesystem::path dir = hl::bench::ScratchFolder("window");
    std::string error;
    if (late && !ImportLateCamp(dir, error)) {
        state.SkipWithError(error.c_str());
        hl::log::SetSink(std::move(previous));
        return;
    }
    {
        auto window = OpenWindow(width, height);
        const hl::Vec2 size = window->DrawableSize();
        hl::app::Options run;
        hl::app::SessionConfig config = hl::app::ConfigForRun(run, HEARTHLINE_SOURCE_DATA_DIR, "bench");
        config.saveDir = hl::SaveDirectory::Prepare(dir);
        hl::app::GameSession session(config);
        session.LoadScene();
        hl::app::GameView view(session, quality);
        hl::app::Autoplayer player;
        if (!late) {
            player.Attach(session);
            for (int f = 0; f < 2 * 60 * 60 && player.Failure().empty(); ++f) {
                view.FitTo(size);
                session.Step(kFrame);
                player.AfterFrame(kFrame);
            }
        }
        // Past the loading panel, which hides the camp for its first two simulated seconds.
        for (int f = 0; f < 5 * 60; ++f) {
            view.FitTo(size);
            session.Step(kFrame);
        }
        hl::app::Autoplayer* playing = late ? nullptr : &player;
        FrameFigures scaled, full;
        double empty = 0;
        for (auto _ : state) {
            empty = EmptyFrameP50(*window);
            view.FixSceneScale(std::nullopt);
            Frames(*window, session, view, playing, kWarmUpFrames);
            hl::bench::StartAllocationTrace();
            scaled = Frames(*window, session, view, playing, kMeasuredFrames);
            hl::bench::StopAllocationTrace("window frames (draw and swap)", kMeasuredFrames);
            state.counters["scene_w"] = view.Stats().sceneWidth;
            state.counters["scene_h"] = view.Stats().sceneHeight;
            // Where a frame's time goes: a few frames waiting for the GPU after each pass.
            view.SetTiming(true);
            std::vector<double> shadow, scene, present, ui;
            for (int i = 0; i < 10; ++i) {
                Frames(*window, session, view, playing, 1);
                shadow.push_back(view.Stats().scene.shadowMs);
                scene.push_back(view.Stats().scene.sceneMs);
                present.push_back(view.Stats().presentMs);
                ui.push_back(view.Stats().uiMs);
            }
            view.SetTiming(false);
            state.counters["shadow_ms"] = hl::bench::Percentile(shadow, 0.5);
            state.counters["scene_ms"] = hl::bench::Percentile(scene, 0.5);
            state.counters["present_ms"] = hl::bench::Percentile(present, 0.5);
            state.counters["ui_ms"] = hl::bench::Percentile(ui, 0.5);
            view.FixSceneScale(1.0f);
            Frames(*window, session, view, playing, kWarmUpFrames);
            full = Frames(*window, session, view, playing, kMeasuredFrames / 2);
            view.FixSceneScale(std::nullopt);
        }
        if (!late) player.Detach();
        using hl::bench::Percentile;
        state.counters["p50_ms"] = Percentile(scaled.ms, 0.5);
        state.counters["p99_ms"] = Percentile(scaled.ms, 0.99);
        state.counters["fps_p50"] = 1000.0 / std::max(Percentile(scaled.ms, 0.5), 1e-6);
        state.counters["full_p50_ms"] = Percentile(full.ms, 0.5);
        state.counters["full_p99_ms"] = Percentile(full.ms, 0.99);
        state.counters["empty_ms"] = empty;
        state.counters["draw_allocs_mean"] = hl::bench::Mean(scaled.drawAllocs);
        state.counters["draw_allocs_max"] = Percentile(scaled.drawAllocs, 1.0);
        state.counters["driver_allocs_mean"] = hl::bench::Mean(scaled.driverAllocs);
        state.counters["driver_allocs_max"] = Percentile(scaled.driverAllocs, 1.0);
        state.counters["draw_calls"] = view.Stats().scene.drawCalls;
        state.counters["triangles"] = static_cast<double>(view.Stats().scene.triangles);
        session.Quit();
    }
    std::filesystem::remove_all(dir);
    hl::log::SetSink(std::move(previous));
}
BENCHMARK(BM_WindowFrame)
    ->Args({1, 960, 0})
    ->Args({1, 960, 1})
    ->Args({0, 1920, 0})
    ->Args({1, 1920, 0})
    ->Args({1, 1920, 1})
    ->ArgNames({"late", "height", "high"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The hearthline binary with `args`, its stdout to a pipe; -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& args, int& stdoutFd) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    std::string binary = HEARTHLINE_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    stdoutFd = pipeFds[0];
    return pid;
}

// Reads the child's stdout until a line holding `marker` (true) or its end (false).
bool ReadUntil(int fd, const std::string& marker, std::string& seen) {
    char buffer[4096];
    while (seen.find(marker) == std::string::npos) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The child's user and system time so far, in seconds (from /proc, while it runs).
double ChildCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void Drain(int fd) {
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

constexpr const char* kFirstFrameLine = "window: first frame shown";

// The share of a core the game uses on the late camp left alone, between 4 s and 14 s after its
// first frame. `extra`: more arguments (a cap).
double IdleCores(const std::vector<std::string>& extra, std::string& error) {
    const std::filesystem::path dir = hl::bench::ScratchFolder("idle");
    if (!ImportLateCamp(dir, error)) return -1;
    std::vector<std::string> args = {"--window", "--no-away", "--size", "540x960", "--quality", "low",
                                     "--seconds", "20", "--save-dir", dir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    int fd = -1;
    const pid_t pid = Spawn(args, fd);
    if (pid < 0) {
        error = "the game could not be started";
        return -1;
    }
    std::string seen;
    double cores = -1;
    if (ReadUntil(fd, kFirstFrameLine, seen)) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        const double cpuStart = ChildCpuSeconds(pid);
        const auto wallStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        cores = (ChildCpuSeconds(pid) - cpuStart) / (MsSince(wallStart) / 1000.0);
    } else {
        error = "the game ended before its first frame: " + seen;
    }
    kill(pid, SIGTERM);
    Drain(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(dir);
    return cores;
}

// The share of a core this process uses presenting an empty 540x960 frame 30 times a second.
double EmptyIdleCores() {
    auto window = OpenWindow(540, 960);
    const hl::Vec2 size = window->DrawableSize();
    auto cpu = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    const double cpuStart = cpu();
    const auto start = Clock::now();
    auto next = start;
    for (int i = 0; i < 150; ++i) {
        Pump();
        glViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->Swap();
        next += std::chrono::microseconds(33333);
        std::this_thread::sleep_until(next);
    }
    return (cpu() - cpuStart) / (MsSince(start) / 1000.0);
}

void BM_IdleCampCpu(benchmark::State& state) {
    std::string error;
    double paced = 0, capped = 0, empty = 0;
    for (auto _ : state) {
        empty = EmptyIdleCores();
        paced = IdleCores({}, error);
        capped = IdleCores({"--fps-cap", "30"}, error);
    }
    if (paced < 0 || capped < 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["cores_default"] = paced;
    state.counters["cores_cap30"] = capped;
    state.counters["empty_cores_30fps"] = empty;
}
BENCHMARK(BM_IdleCampCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstFrame(benchmark::State& state) {
    std::vector<double> game, empty;
    std::string error;
    for (auto _ : state) {
        for (int i = 0; i < 5 && error.empty(); ++i) {
            auto start = Clock::now();
            {
                auto window = OpenWindow(540, 960);
                glClear(GL_COLOR_BUFFER_BIT);
                window->Swap();
                empty.push_back(MsSince(start));
            }
            const std::filesystem::path dir = hl::bench::ScratchFolder("first");
            start = Clock::now();
            int fd = -1;
            const pid_t pid = Spawn({"--window", "--no-away", "--seconds", "1", "--save-dir", dir.string()}, fd);
            if (pid < 0) {
                error = "the game could not be started";
                break;
            }
            std::string seen;
            if (ReadUntil(fd, kFirstFrameLine, seen)) game.push_back(MsSince(start));
            else error = "the game ended before its first frame: " + seen;
            Drain(fd);
            int status = 0;
            waitpid(pid, &status, 0);
            std::filesystem::remove_all(dir);
        }
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["first_frame_ms"] = hl::bench::Percentile(game, 0.5);
    state.counters["empty_window_ms"] = hl::bench::Percentile(empty, 0.5);
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
