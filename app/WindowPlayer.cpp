#include "app/WindowPlayer.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app/Autoplayer.h"
#include "app/DataLocator.h"
#include "app/GameSession.h"
#include "app/GameView.h"
#include "app/InputPlayback.h"
#include "app/RunSupport.h"
#include "app/SaveFolderAccess.h"
#include "app/StopSignals.h"
#include "app/UiDump.h"
#include "app/WorldDump.h"
#include "app/WindowInput.h"
#include "app/gl/GlShader.h"
#include "app/gl/Screenshot.h"
#include "app/sdl/ClipFolders.h"
#include "app/sdl/GlWindow.h"
#include "app/sdl/MixerAudioBackend.h"
#include "app/sdl/SdlHaptics.h"
#include "app/sdl/SdlUrlOpener.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Time.h"
#include "engine/render/MeshLibrary.h"
#include "engine/store/KeyValueStore.h"

namespace hl::app {
namespace {

// Frames drawn at the end of a screenshot run: the first draw uploads meshes and textures, the
// last is the picture.
constexpr int kScreenshotFrames = 3;

struct Pacer {
    explicit Pacer(int fps) : frame(fps > 0 ? 1.0 / fps : 0.0), next(std::chrono::steady_clock::now()) {}
    // Sleeps until the next frame is due; vsync usually did the waiting already.
    void Wait() {
        if (frame <= 0) return;
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(frame));
        auto now = std::chrono::steady_clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else if (now - next > std::chrono::milliseconds(250)) next = now;  // fell behind: do not race to catch up
    }
    double frame;
    std::chrono::steady_clock::time_point next;
};

}  // namespace

void PrepareWindowEnvironment(const Options& options) {
    bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (options.screenshot && !hasDisplay && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

WindowStart RunWindow(const WindowRun& run, int& status, std::string& reason) {
    const Options& o = run.options;
    const bool screenshotRun = o.screenshot.has_value();
    std::unique_ptr<sdl::GlWindow> window;
    try {
        sdl::GlWindowOptions w;
        w.width = o.width;
        w.height = o.height;
        w.es = sdl::GlWindow::EnvironmentWantsEs();
        w.swapInterval = (o.fpsCap == 0 || screenshotRun) ? 0 : 1;
        w.hidden = screenshotRun;
        window = std::make_unique<sdl::GlWindow>(w);
    } catch (const sdl::WindowError& e) {
        reason = e.what();
        return WindowStart::NoDisplay;
    }
    status = 1;
    auto wallStart = std::chrono::steady_clock::now();

    SessionConfig config = ConfigForRun(o, run.dataDir, run.version);
    std::optional<SaveFolderLock> lock;
    try {
        std::optional<std::filesystem::path> dir;
        if (o.saveDir) dir = *o.saveDir;
        config.saveDir = SaveDirectory::Prepare(dir);
        lock = LockSaveFolder(config.saveDir, run.err);
        if (!lock) return WindowStart::Ran;
    } catch (const StoreError& e) {
        run.err << "hearthline: " << e.what() << "\n";
        return WindowStart::Ran;
    }
    std::optional<InputPlayback> input;
    if (o.inputScript) {
        InputScriptResult script = LoadInputScript(*o.inputScript);
        if (!script.ok()) {
            run.err << "hearthline: " << script.error << "\n";
            status = 2;
            return WindowStart::Ran;
        }
        input.emplace(std::move(script.script), run.out);
    }
    gl::RenderQuality quality = gl::RenderQuality::High;
    gl::ParseRenderQuality(o.quality, quality);

    StopSignals stop;
    try {
        // The platform's real backends outlive the session that uses them.
        sdl::SdlHaptics haptics;
        sdl::SdlUrlOpener links;
        GameSession session(config);
        session.UseHaptics(&haptics);
        session.UseUrlOpener(&links);
        // Sound only when playing in real time: a screenshot run races through its seconds.
        sdl::MixerAudioBackend* mixer = nullptr;
        if (!screenshotRun)
            if (auto opened = sdl::OpenMixerAudio(session.scene(), {sdl::ClipFolders(run.dataDir)})) {
                mixer = opened.get();
                session.UseAudio(std::move(opened));
            }
        StartupPrinter printer(run.out, session.scene());
        run.out << "window: " << window->Describe() << ", " << static_cast<int>(window->DrawableSize().x) << "x"
                << static_cast<int>(window->DrawableSize().y) << " pixels, quality " << o.quality << "; data "
                << run.dataDir.string() << ", scene " << config.scenePath << ", saves " << config.saveDir.string()
                << ", seed " << o.seed << std::endl;
        session.LoadScene();
        GameView view(session, quality);
        std::optional<Autoplayer> player;
        if (o.autoplay) {
            player.emplace();
            player->Attach(session);
        }
        WindowInput pointer(session.scene(), session.keyboard());
        auto drawable = [&] { return window->DrawableSize(); };
        auto fit = [&] {
            Vec2 d = drawable();
            Vec2 w = window->WindowSize();
            pointer.SetPixelScale({w.x > 0 ? d.x / w.x : 1.0f, w.y > 0 ? d.y / w.y : 1.0f});
            view.FitTo(d);
            return d;
        };

        bool quit = false;
        bool reached = false;
        std::string failure;
        const bool bounded = screenshotRun || o.secondsGiven || o.maxMinutes || o.untilComplete;
        const double bound = RunSeconds(o);
        if (screenshotRun) {
            const auto frames = static_cast<std::int64_t>(std::llround(bound * 60.0));
            FixedClock clock(1.0f / 60.0f);
            for (std::int64_t f = 1; f <= frames && !stop.Requested(); ++f) {
                SDL_Event event;
                while (SDL_PollEvent(&event)) {
                    InputResult ignored;
                    pointer.Handle(event, clock.SinceStartup(), ignored);
                }
                Vec2 d = fit();
                float dt = clock.NextFrameSeconds();
                if (input) input->RunDue(session, static_cast<double>(f - 1) / 60.0);
                session.Step(dt);
                if (player) {
                    player->AfterFrame(dt);
                    if (!player->Failure().empty()) break;
                }
                if (f > frames - kScreenshotFrames) {
                    view.Draw(static_cast<int>(d.x), static_cast<int>(d.y));
                    if (f == frames) {
                        gl::Pixels pixels = gl::ReadFramebuffer(static_cast<int>(d.x), static_cast<int>(d.y));
                        if (!gl::WritePng(*o.screenshot, pixels)) {
                            run.err << "hearthline: the screenshot could not be written to " << *o.screenshot << "\n";
                            failure = "screenshot";
                        } else {
                            run.out << "screenshot: " << *o.screenshot << " (" << pixels.width << "x" << pixels.height
                                    << ", " << view.Stats().scene.drawCalls << " draw calls, "
                                    << view.Stats().scene.triangles << " triangles)" << std::endl;
                        }
                    }
                    window->Swap();
                }
            }
        } else {
            RealClock clock(0.1f);
            Pacer pacer(o.fpsCap);
            bool paused = false;
            double simulated = 0;
            while (!quit && !stop.Requested()) {
                SDL_Event event;
                InputResult events;
                while (SDL_PollEvent(&event)) {
                    if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED)
                        haptics.Rescan();
                    pointer.Handle(event, clock.SinceStartup(), events);
                }
                if (events.quit) break;
                haptics.Update();
                if (events.pauseChanged && events.paused != paused) {
                    paused = events.paused;
                    // Components save on the pause, as a phone app does going to the background.
                    session.scene().ApplicationPause(paused);
                    if (mixer) mixer->Pause(paused);
                    run.out << (paused ? "window: paused" : "window: resumed") << std::endl;
                }
                if (paused) {
                    SDL_WaitEventTimeout(nullptr, 100);
                    clock.NextFrameSeconds();  // the time away is not played
                    continue;
                }
                Vec2 d = fit();
                float dt = clock.NextFrameSeconds();
                if (input) input->RunDue(session, simulated);
                session.Step(dt);
                simulated += dt;
                if (player) {
                    player->AfterFrame(dt);
                    if (!player->Failure().empty()) break;
                    if (o.untilComplete && player->GoalReached()) reached = true;
                }
                view.SetPressed(pointer.HeldWidget());
                Vec3 focus, right;
                if (mixer && view.CameraFocus(focus, right)) mixer->SetListener(focus, right);
                view.Draw(static_cast<int>(d.x), static_cast<int>(d.y));
                window->Swap();
                pacer.Wait();
                if (reached || (bounded && simulated >= bound)) quit = true;
            }
        }
        const int stoppedBy = stop.Signal();
        if (player) {
            if (!reached) reached = player->GoalReached();
            run.out << player->Summary();
            if (failure.empty()) failure = player->Failure();
            player->Detach();
        }
        if (input) run.out << input->Summary() << "\n";
        if (o.dumpUi) PrintUi(session.scene(), run.out);
        if (o.dumpWorld) PrintWorld(session.scene(), MeshLibrary::Load(session.assets()), run.out);
        session.Quit();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        char summary[200];
        std::snprintf(summary, sizeof summary, "window run done: %.1f s simulated in %lld frames, %.3f s wall",
                      session.scene().time().time, static_cast<long long>(session.scene().time().frameCount), wall);
        run.out << summary << std::endl;
        if (failure == "screenshot") return WindowStart::Ran;  // said already
        status = RunExitStatus(session.scene(),
                               {stoppedBy, failure, o.autoplay && (o.untilComplete || o.maxMinutes) && !reached, bound},
                               run.err);
        return WindowStart::Ran;
    } catch (const LoadError& e) {
        run.err << "hearthline: " << e.what() << "\n";
    } catch (const StoreError& e) {
        run.err << "hearthline: " << e.what() << "\n";
    } catch (const gl::GlError& e) {
        run.err << "hearthline: " << e.what() << "\n";
    } catch (const std::runtime_error& e) {
        run.err << "hearthline: " << e.what() << "\n";
    }
    return WindowStart::Ran;
}

}  // namespace hl::app
