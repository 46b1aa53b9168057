// A person playing the window: clicks arrive as SDL events through the window's input, and what
// they do shows in the drawn frame. Checked by what a person would see, not by exact pixels.
#include <gtest/gtest.h>

#include <cmath>

#include <SDL.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "app/GameView.h"
#include "app/ScreenReader.h"
#include "app/WindowInput.h"
#include "app/gl/Screenshot.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/TapRouting.h"
#include "engine/render/Renderer.h"
#include "engine/store/SaveDirectory.h"
#include "tests/window/OffscreenGl.h"

namespace hl::app {
namespace {

constexpr int kWindowWidth = 360;
constexpr int kWindowHeight = 640;
constexpr const char* kTakeIn = "/InfoPanel/InfoOk";
constexpr const char* kBuildingButton = "UI/Game/Container/ListButtons/BuildingButton";
constexpr const char* kBuildingList = "UI/Game/Container/BuildingList/Window";

struct Mean {
    double r = 0, g = 0, b = 0;
    double Distance(const Mean& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

Mean MeanOver(const gl::Pixels& p, const ScreenRect& rect) {
    Mean m;
    int n = 0;
    for (int y = std::max(0, static_cast<int>(rect.y)); y < std::min(p.height, static_cast<int>(rect.y + rect.height)); ++y)
        for (int x = std::max(0, static_cast<int>(rect.x)); x < std::min(p.width, static_cast<int>(rect.x + rect.width)); ++x) {
            const std::uint8_t* px = p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
            m.r += px[0];
            m.g += px[1];
            m.b += px[2];
            ++n;
        }
    if (n) {
        m.r /= n;
        m.g /= n;
        m.b /= n;
    }
    return m;
}

class CampPlay : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = test::OpenOffscreenGl(kWindowWidth, kWindowHeight);
        dir_ = std::filesystem::temp_directory_path() / ("hl_camp_play_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        SessionConfig config;
        config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
        config.saveDir = SaveDirectory::Prepare(dir_);
        config.scenePath = SceneForBiome("winter");
        config.devRecipes = true;  // newcomers come with the shelter, a few minutes in with these
        session_ = std::make_unique<GameSession>(config);
        session_->LoadScene();
        view_ = std::make_unique<GameView>(*session_, gl::RenderQuality::Low);
        input_ = std::make_unique<WindowInput>(session_->scene(), session_->keyboard());
    }
    void TearDown() override {
        input_.reset();
        view_.reset();
        session_->Quit();
        session_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            view_->FitTo({kWindowWidth, kWindowHeight});
            session_->Step(1.0f / 60);
        }
    }
    gl::Pixels Draw() {
        view_->Draw(kWindowWidth, kWindowHeight);
        return gl::ReadFramebuffer(kWindowWidth, kWindowHeight);
    }
    // A left click as SDL delivers it: press and release at one point, in window units (the
    // offscreen window's units are its pixels).
    void Click(Vec2 at) {
        SDL_Event e{};
        InputResult ignored;
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        input_->Handle(e, clock_, ignored);
        clock_ += 0.08;
        e.type = SDL_MOUSEBUTTONUP;
        input_->Handle(e, clock_, ignored);
    }
    // The autoplayer builds the camp up to the first newcomer and stops there, leaving it to us;
    // answers its take-in button, which a finger can reach.
    const ShownWidget* WaitForNewcomer(ScreenReader& screen, double seconds) {
        Autoplayer player;
        player.Attach(*session_);
        const ShownWidget* found = nullptr;
        for (int f = 0; f < seconds * 60 && !found && player.Failure().empty(); ++f) {
            Step();
            screen = ScreenReader(session_->scene());
            for (const ShownWidget* w : screen.EndingWith(kTakeIn))
                if (w->interactable && ProbeTap(session_->scene(), w->Center()).path == w->path) found = w;
            if (!found) player.AfterFrame(1.0f / 60);
        }
        player.Detach();
        return found;
    }

    std::unique_ptr<sdl::GlWindow> window_;
    std::filesystem::path dir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<GameView> view_;
    std::unique_ptr<WindowInput> input_;
    double clock_ = 0;
};

TEST_F(CampPlay, AClickOnTheNewcomersButtonTakesItInAndItStandsWhereItIsDrawn) {
    ScreenReader screen(session_->scene());
    const ShownWidget* button = WaitForNewcomer(screen, 8 * 60);
    ASSERT_NE(button, nullptr) << "no newcomer waited to be taken in";
    const std::string path = button->path;
    // Not taken in by itself: it waits for the click, walking to the hearth; clicked where a
    // finger can reach it (not under the top bar).
    Step(30);
    Vec2 at{-1, -1};
    for (int f = 0; f < 60 * 20 && at.x < 0; ++f) {
        ScreenReader waiting(session_->scene());
        const ShownWidget* still = waiting.Find(path);
        ASSERT_NE(still, nullptr) << "a newcomer waits for its click";
        // Probed where the click lands: SDL reports whole window units.
        const Vec2 pixel{std::floor(still->Center().x), std::floor(still->Center().y)};
        if (ProbeTap(session_->scene(), pixel).path == path) at = pixel;
        else Step();
    }
    ASSERT_GE(at.x, 0) << "the newcomer never came where a finger reaches it";
    Click(at);
    Step(2);
    EXPECT_FALSE(ScreenReader(session_->scene()).Shows(path)) << "the take-in button goes once clicked: " << path << "; the click: " << input_->LastGesture();
    // The take-in's burst and its rising note lie over the newcomer for a moment: look once they
    // have gone.
    Step(90);

    // Every survivor on the screen, drawn with and without its figure: where one is not hidden
    // behind a building, the difference lies at its projected chest.
    const Camera* camera = MainCamera(session_->scene());
    const gl::Pixels shot = Draw();
    int seen = 0, onScreen = 0;
    std::string where;
    for (SkinnedMesh* figure : session_->scene().FindAll<SkinnedMesh>()) {
        if (!figure->IsDrawn() || figure->SharedMesh() != "survivor") continue;
        const Vec3 chest = camera->WorldToScreenPoint(figure->gameObject().transform().Position() + Vec3(0, 1.0f, 0));
        if (chest.x < 4 || chest.y < 4 || chest.x > kWindowWidth - 4 || chest.y > kWindowHeight - 4) continue;
        ++onScreen;
        figure->visible = false;
        const gl::Pixels without = Draw();
        figure->visible = true;
        const ScreenRect spot{chest.x - 2, chest.y - 2, 4, 4};
        const double change = MeanOver(shot, spot).Distance(MeanOver(without, spot));
        if (change > 60) ++seen;
        where += " (" + std::to_string(static_cast<int>(chest.x)) + "," + std::to_string(static_cast<int>(chest.y)) +
                 "): " + std::to_string(static_cast<int>(change));
    }
    EXPECT_GE(onScreen, 2) << "the first survivor and the newcomer";
    EXPECT_GE(seen, 1) << "a survivor is drawn at its projected chest;" << where;
}

TEST_F(CampPlay, AClickOnTheBuildingButtonOpensTheListOverTheCamp) {
    ScreenReader screen(session_->scene());
    for (int f = 0; f < 60 * 60 && !screen.CanTap(kBuildingButton); ++f) {
        Step();
        screen = ScreenReader(session_->scene());
    }
    ASSERT_TRUE(screen.CanTap(kBuildingButton));
    // Where the list will be, before and after the click.
    Step();
    const gl::Pixels before = Draw();
    Click(screen.Find(kBuildingButton)->Center());
    Step(30);
    screen = ScreenReader(session_->scene());
    const ShownWidget* list = screen.Find(kBuildingList);
    ASSERT_NE(list, nullptr) << "the click opens the building list";
    const gl::Pixels after = Draw();
    EXPECT_GT(MeanOver(after, list->rect).Distance(MeanOver(before, list->rect)), 30)
        << "the list's region changes from the camp to the list";
}

}  // namespace
}  // namespace hl::app
