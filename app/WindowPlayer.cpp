#include "app/WindowPlayer.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app/Autoplayer.h"
#include "app/AwayCatchUp.h"
#include "app/BackKey.h"
#include "app/DataLocator.h"
#include "app/FrameRateChoice.h"
#include "app/GameSession.h"
#include "app/GameView.h"
#include "app/RunLog.h"
#include "app/RunScaffold.h"
#include "app/RunSupport.h"
#include "app/StopSignals.h"
#include "app/WindowInput.h"
#include "app/WindowPlacement.h"
#include "app/gl/GlShader.h"
#include "app/gl/Screenshot.h"
#include "app/sdl/ClipFolders.h"
#include "app/sdl/ErrorBox.h"
#include "app/sdl/GlWindow.h"
#include "app/sdl/MixerAudioBackend.h"
#include "app/sdl/PendingMixerAudio.h"
#include "app/sdl/PlatformFolders.h"
#include "app/sdl/SdlHaptics.h"
#include "app/sdl/SdlUrlOpener.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"

namespace hl::app {
namespace {

// Frames drawn at the end of a screenshot run: the first draw uploads meshes and textures, the
// last is the picture.
constexpr int kScreenshotFrames = 3;

struct Pacer {
    Pacer() : next(std::chrono::steady_clock::now()) {}
    // Sleeps until the next frame at `fps` is due (0: no wait); vsync may have waited already.
    void Wait(int fps) {
        if (fps <= 0) {
            next = std::chrono::steady_clock::now();
            return;
        }
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
        auto now = std::chrono::steady_clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else if (now - next > std::chrono::milliseconds(250)) next = now;  // fell behind: do not race to catch up
    }
    std::chrono::steady_clock::time_point next;
};

bool IsInput(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_MULTIGESTURE:
        case SDL_KEYDOWN:
        case SDL_KEYUP: return true;
        default: return false;
    }
}

// Where the window opens when the command line does not say: where it was last closed, else a
// portrait window fitted to the first screen. A window on a driver nobody sees keeps its size, so
// pictures and tests come out the same on every machine.
sdl::ScreenArea ChoosePlacement(const Options& o, const std::vector<sdl::ScreenArea>& screens,
                                const std::optional<std::filesystem::path>& placementFile) {
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    sdl::ScreenArea chosen{centred, centred, o.width, o.height};
    if (o.sizeGiven || screens.empty() || sdl::GlWindow::VirtualDisplay()) return chosen;
    std::vector<ScreenRect> usable;
    for (const auto& a : screens) usable.push_back({a.x, a.y, a.w, a.h});
    std::optional<ScreenRect> last;
    if (placementFile) last = LoadPlacement(*placementFile);
    ScreenRect r = RestorablePlacement(last, usable.data(), static_cast<int>(usable.size()))
                       .value_or(FitToScreen(o.width, o.height, usable.front()));
    return {r.x, r.y, r.w, r.h};
}

bool IsBackKey(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && !event.key.repeat &&
           (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK);
}

bool TogglesFullscreen(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    return key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT));
}

// Says once, after the first swap, how long the window took to show the camp (benchmarks read
// the line; a person sees how quick the start was).
struct FirstFrameLine {
    std::ostream& out;
    std::chrono::steady_clock::time_point start;
    bool said = false;
    void AfterSwap() {
        if (said) return;
        said = true;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char line[96];
        std::snprintf(line, sizeof line, "window: first frame shown %.0f ms after the window's start", ms);
        out << line << std::endl;
    }
};

// What both frame loops of a window run work with, made once the session is open.
struct WindowLoop {
    const WindowRun& run;
    sdl::GlWindow& window;
    GameSession& session;
    GameView& view;
    WindowInput& pointer;
    RunScaffold& scaffold;
    StopSignals& stop;
    FirstFrameLine& first;

    // Sizes the view and the pointer's pixel scale to the drawable as it is now.
    Vec2 Fit() {
        Vec2 d = window.DrawableSize();
        Vec2 w = window.WindowSize();
        pointer.SetPixelScale({w.x > 0 ? d.x / w.x : 1.0f, w.y > 0 ? d.y / w.y : 1.0f});
        view.FitTo(d);
        return d;
    }
    void DrawAndSwap(Vec2 d) {
        view.Draw(static_cast<int>(d.x), static_cast<int>(d.y));
        Swap();
    }
    void Swap() {
        window.Swap();
        first.AfterSwap();
    }
};

// How a frame loop ended: whether the autoplayer's goal was met, and what failed (empty: nothing;
// "screenshot" when the picture could not be written, said already).
struct LoopEnd {
    bool reached = false;
    std::string failure;
};

// A picture: the run's seconds simulated at the fixed step, only the last few frames drawn, the
// last one written.
LoopEnd PlayForScreenshot(WindowLoop& loop, const std::filesystem::path& picture) {
    LoopEnd end;
    const auto frames = static_cast<std::int64_t>(std::llround(RunSeconds(loop.run.options) * 60.0));
    FixedClock clock(1.0f / 60.0f);
    for (std::int64_t f = 1; f <= frames && !loop.stop.Requested(); ++f) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            InputResult ignored;
            loop.pointer.Handle(event, clock.SinceStartup(), ignored);
        }
        Vec2 d = loop.Fit();
        float dt = clock.NextFrameSeconds();
        loop.scaffold.BeforeStep(loop.session, static_cast<double>(f - 1) / 60.0);
        loop.session.Step(dt);
        if (!loop.scaffold.AfterStep(dt)) break;
        if (f <= frames - kScreenshotFrames) continue;
        loop.view.Draw(static_cast<int>(d.x), static_cast<int>(d.y));
        if (f == frames) {
            gl::Pixels pixels = gl::ReadFramebuffer(static_cast<int>(d.x), static_cast<int>(d.y));
            if (const FileWriteResult written = gl::WritePng(picture, pixels); !written) {
                loop.run.err << "hearthline: the screenshot could not be written to " << picture.string() << ": "
                             << written.reason << "\n";
                end.failure = "screenshot";
            } else {
                loop.run.out << "screenshot: " << picture.string() << " (" << pixels.width << "x" << pixels.height << ", "
                             << loop.view.Stats().scene.drawCalls << " draw calls, "
                             << loop.view.Stats().scene.triangles << " triangles)" << std::endl;
            }
        }
        loop.Swap();
    }
    return end;
}

// A person's play: the real clock, their taps, keys and window events, the pause while the window
// is away, until they close it or the run's bound (if any) is reached.
LoopEnd PlayInteractive(WindowLoop& loop, sdl::SdlHaptics& haptics, sdl::PendingMixerAudio* audio) {
    const Options& o = loop.run.options;
    LoopEnd end;
    const bool bounded = o.secondsGiven || o.maxMinutes || o.untilComplete;
    const double bound = RunSeconds(o);
    RealClock clock(0.1f);
    Pacer pacer;
    FrameRateChoice rate(o.fpsCap, !o.fpsCapGiven);
    // A frame that runs late at the rate wanted lowers the scene's pixels until it keeps up.
    loop.view.PaceSceneScale(true);
    bool paused = false;
    double simulated = 0;
    while (!loop.stop.Requested()) {
        const auto frameStart = std::chrono::steady_clock::now();
        // The device is taken once it has been found (or by the first sound, which waits for it).
        sdl::MixerAudioBackend* mixer = audio ? audio->Poll() : nullptr;
        SDL_Event event;
        InputResult events;
        bool input = false;
        // A pause is acted on before the next poll: a phone's SDL blocks in it while the app is in
        // the background, and the save must be written before that.
        while (!events.quit && !events.pauseChanged && SDL_PollEvent(&event)) {
            if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED) haptics.Rescan();
            input = input || IsInput(event);
            if (TogglesFullscreen(event)) {
                loop.window.ToggleFullscreen();
                continue;
            }
            if (IsBackKey(event)) {
                const std::string closed = CloseTopPanel(loop.session.scene());
                if (!closed.empty()) loop.run.out << "window: the back key closed " << closed << std::endl;
                continue;
            }
            loop.pointer.Handle(event, clock.SinceStartup(), events);
        }
        if (events.quit) break;
        if (events.saveNow && CampSaveAfterQuit(loop.session.scene()) == CampSave::NotSaved)
            loop.run.err << "hearthline: short of memory; the camp could not be saved now\n";
        haptics.Update();
        if (events.pauseChanged && events.paused != paused) {
            paused = events.paused;
            // Components save on the pause, as a phone app does going to the background.
            loop.session.scene().ApplicationPause(paused);
            if (mixer) mixer->Pause(paused);
            loop.run.out << (paused ? "window: paused" : "window: resumed") << std::endl;
            // One frame with the pause sign over the camp as it stood; nothing moves under it
            // until the window is back.
            if (paused) loop.DrawAndSwap(loop.Fit());
        }
        if (paused) {
            SDL_WaitEventTimeout(nullptr, 100);
            clock.NextFrameSeconds();  // the time away is not played
            continue;
        }
        Vec2 d = loop.Fit();
        float dt = clock.NextFrameSeconds();
        loop.scaffold.BeforeStep(loop.session, simulated);
        loop.session.Step(dt);
        simulated += dt;
        if (!loop.scaffold.AfterStep(dt)) break;
        if (Autoplayer* player = loop.scaffold.player(); player && o.untilComplete && player->GoalReached())
            end.reached = true;
        loop.view.SetPressed(loop.pointer.HeldWidget());
        Vec3 focus, right;
        if (mixer && loop.view.CameraFocus(focus, right)) mixer->SetListener(focus, right);
        loop.DrawAndSwap(d);
        const auto drawn = std::chrono::steady_clock::now();
        rate.Observe(std::chrono::duration<double>(drawn.time_since_epoch()).count(), input, loop.view.CameraMoved());
        if (rate.Rate() > 0)
            loop.view.AfterFrame(std::chrono::duration<double, std::milli>(drawn - frameStart).count(), 1000.0 / rate.Rate());
        pacer.Wait(rate.Rate());
        if (end.reached || (bounded && simulated >= bound)) break;
    }
    return end;
}

// The time the camp was left alone, played in slices with a frame drawn between them so the
// loading bar moves. False when the window was closed meanwhile.
bool PlayTimeAway(AwayCatchUp& away, sdl::GlWindow& window, GameView& view, StopSignals& stop,
                  FirstFrameLine& first) {
    bool quit = false;
    while (away.Playing() && !stop.Requested() && !quit) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) quit = true;
        away.PlayFor(std::chrono::milliseconds(50));
        away.ShowProgress();
        const Vec2 size = window.DrawableSize();
        view.FitTo(size);
        view.Draw(static_cast<int>(size.x), static_cast<int>(size.y));
        window.Swap();
        first.AfterSwap();
    }
    return !quit;
}

std::unique_ptr<sdl::GlWindow> OpenWindow(const Options& o, const std::optional<std::filesystem::path>& placementFile) {
    const bool screenshotRun = o.screenshot.has_value();
    sdl::GlWindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.es = sdl::GlWindow::EnvironmentWantsEs();
    w.swapInterval = (o.fpsCap == 0 || screenshotRun) ? 0 : 1;
    w.hidden = screenshotRun;
    // An invisible window is what a picture needs, or what the environment asked for by name.
    w.allowVirtualDisplay = screenshotRun || std::getenv("SDL_VIDEODRIVER");
    w.place = [&](const std::vector<sdl::ScreenArea>& screens) { return ChoosePlacement(o, screens, placementFile); };
    return std::make_unique<sdl::GlWindow>(w);
}

}  // namespace

// Has to run before the window is made, because SDL reads SDL_VIDEODRIVER when its video part
// starts. A driver already chosen in the environment is left alone.
void PrepareWindowEnvironment(const Options& options) {
    bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (options.screenshot && !hasDisplay && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

WindowStart RunWindow(const WindowRun& run, int& status, std::string& reason) {
    FirstFrameLine first{run.out, std::chrono::steady_clock::now()};
    const Options& o = run.options;
    const bool screenshotRun = o.screenshot.has_value();
    std::unique_ptr<sdl::GlWindow> window;
    std::optional<std::filesystem::path> placementFile;
    if (auto state = DefaultStateFolder(); state && !screenshotRun) placementFile = *state / "window.json";
    try {
        window = OpenWindow(o, placementFile);
    } catch (const sdl::WindowError& e) {
        reason = e.what();
        return WindowStart::NoDisplay;
    }
    status = 1;
    auto wallStart = std::chrono::steady_clock::now();

    SessionConfig config = ConfigForRun(o, run.dataDir, run.version);
    RunScaffold scaffold(o, run.out, run.err);
    std::optional<std::filesystem::path> saveDir;
    if (o.saveDir) saveDir = *o.saveDir;
    else saveDir = sdl::PlatformSaveFolder();
    if (std::string why; !scaffold.LockSaves(config, saveDir, &why)) {
        sdl::ShowErrorBox(why, window->handle());
        return WindowStart::Ran;
    }
    window->SetIcon((run.dataDir / "ui/window-icon.png").string());
    if (!scaffold.LoadInput()) {
        status = 2;
        return WindowStart::Ran;
    }
    gl::RenderQuality quality = gl::RenderQuality::High;
    gl::ParseRenderQuality(o.quality, quality);

    StopSignals stop;
    try {
        // Sound only when playing in real time: a screenshot run races through its seconds. The
        // device is found while the session, the scene and the first frames are made.
        std::unique_ptr<sdl::MixerAudioOpening> opening;
        if (!screenshotRun)
            opening = std::make_unique<sdl::MixerAudioOpening>(sdl::MixerAudioOptions{sdl::ClipFolders(run.dataDir)});
        // The platform's real backends outlive the session that uses them.
        sdl::SdlHaptics haptics;
        sdl::SdlUrlOpener links;
        GameSession session(config);
        session.UseHaptics(&haptics);
        session.UseUrlOpener(&links);
        sdl::PendingMixerAudio* audio = nullptr;
        if (opening) {
            auto pending = std::make_unique<sdl::PendingMixerAudio>(session.scene(), std::move(opening));
            audio = pending.get();
            session.UseAudio(std::move(pending));
        }
        StartupPrinter printer(run.out, session.scene());
        run.out << "window: " << window->Describe() << ", " << static_cast<int>(window->DrawableSize().x) << "x"
                << static_cast<int>(window->DrawableSize().y) << " pixels, quality " << o.quality << "; data "
                << run.dataDir.string() << ", scene " << config.scenePath << ", saves " << config.saveDir.string()
                << ", seed " << o.seed << std::endl;
        // The scene loads on a thread while the interface's fonts and shader are made here: the
        // GL context is this thread's. Nothing else touches the scene until it has loaded.
        std::future<void> loaded = std::async(std::launch::async, [&session] { session.LoadScene(); });
        std::optional<GameView> made;
        try {
            made.emplace(session, quality);
            made->WarmUp();
        } catch (...) {
            loaded.wait();
            throw;
        }
        loaded.get();
        GameView& view = *made;
        // A screenshot shows the camp as saved; a window plays the time it was left alone first,
        // drawing between slices so the picture moves.
        AwayCatchUp away(session, std::nullopt, o.noAway || screenshotRun);
        const bool closedDuringCatchUp = !PlayTimeAway(away, *window, view, stop, first);
        const bool caughtUp = away.FramesToPlay() > 0;
        away.Finish();
        if (caughtUp) away.HideProgress();
        if (!o.autoplay) away.ShowReport();
        scaffold.StartPlay(session);
        WindowInput pointer(session.scene(), session.keyboard());
        WindowLoop loop{run, *window, session, view, pointer, scaffold, stop, first};

        LoopEnd end;
        if (screenshotRun) end = PlayForScreenshot(loop, *o.screenshot);
        else if (!closedDuringCatchUp) end = PlayInteractive(loop, haptics, audio);
        const int stoppedBy = stop.Signal();
        std::string failure = scaffold.EndPlay(session, end.reached);
        if (!end.failure.empty()) failure = end.failure;
        if (placementFile && !window->Fullscreen() && !sdl::GlWindow::VirtualDisplay()) {
            const sdl::ScreenArea at = window->Placement();
            SavePlacement(*placementFile, {at.x, at.y, at.w, at.h});
        }
        session.Quit();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        char summary[200];
        std::snprintf(summary, sizeof summary, "window run done: %.1f s simulated in %lld frames, %.3f s wall",
                      session.scene().time().time, static_cast<long long>(session.scene().time().frameCount), wall);
        run.out << summary << std::endl;
        if (failure == "screenshot") return WindowStart::Ran;  // said already
        status = scaffold.ExitStatus(session.scene(), stoppedBy, failure, end.reached);
        return WindowStart::Ran;
    } catch (const std::runtime_error& e) {
        // Bad data, a save that cannot be opened, shaders the driver refuses: a player who started
        // the game from the launcher sees only the window vanish unless the box says why.
        run.err << "hearthline: " << e.what() << "\n";
        if (!screenshotRun) sdl::ShowErrorBox(e.what(), window->handle());
    }
    return WindowStart::Ran;
}

}  // namespace hl::app
