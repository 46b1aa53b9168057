// The interface drawn for real: the shipped camp run until its game panel is up, drawn by the
// UiPass into a hidden GL context, read back and checked where the widgets say something is.
// The pictures land in <build>/screenshots/ for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "app/gl/Screenshot.h"
#include "app/gl/UiPass.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/store/SaveDirectory.h"
#include "engine/ui/CanvasSet.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/Frame.h"
#include "tests/window/OffscreenGl.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

constexpr Color kSnow{0.86f, 0.9f, 0.95f, 1};  // what the winter camp mostly is behind the panels

// The winter camp from an empty save, its canvases laid out for the window's size.
class Camp {
public:
    explicit Camp(Vec2 screen) {
        dir_ = fs::temp_directory_path() / ("hl_ui_pass_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        app::SessionConfig config;
        config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
        config.saveDir = SaveDirectory::Prepare(dir_);
        config.scenePath = app::SceneForBiome("winter");
        session_ = std::make_unique<app::GameSession>(config);
        session_->LoadScene();
        // As the window does: the canvases and the cameras see the drawable's size.
        SetScreenSize(session_->scene(), screen);
        SetCameraScreenSize(session_->scene(), screen);
    }
    ~Camp() {
        session_.reset();
        fs::remove_all(dir_);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) session_->Step(kFrame);
    }
    // Plays as the autoplayer does, through the screen.
    void Autoplay(float seconds) {
        app::Autoplayer player;
        player.Attach(*session_);
        for (int i = 0; i < static_cast<int>(seconds * 60) && player.Failure().empty(); ++i) {
            session_->Step(kFrame);
            player.AfterFrame(kFrame);
        }
        EXPECT_EQ(player.Failure(), "");
        player.Detach();
    }
    Scene& scene() { return session_->scene(); }
    ScreenRect RectOf(const std::string& path) {
        GameObject* o = scene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<RectTransform>()->GetScreenRect() : ScreenRect{};
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(TapScreen(scene(), RectOf(path).Center())) << path;
        Run(1.0f);
    }

private:
    fs::path dir_;
    std::unique_ptr<app::GameSession> session_;
};

struct Rgba {
    int r, g, b, a;
};

Rgba PixelAt(const gl::Pixels& p, Vec2 at) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4];
    return {px[0], px[1], px[2], px[3]};
}

// Pixels inside `r` that are nearly white: the interface's text is white on colour.
int WhitePixels(const gl::Pixels& p, const ScreenRect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const Rgba c = PixelAt(p, {x, y});
            n += c.r > 235 && c.g > 235 && c.b > 235;
        }
    return n;
}

gl::Pixels Shoot(gl::UiPass& ui, const Scene& scene, int w, int h, Color background) {
    glViewport(0, 0, w, h);
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Draw(scene, w, h);
    return gl::ReadFramebuffer(w, h);
}

void Keep(const gl::Pixels& shot, const std::string& name) {
    const fs::path dir = HEARTHLINE_SCREENSHOT_DIR;
    fs::create_directories(dir);
    EXPECT_TRUE(gl::WritePng(dir / name, shot)) << (dir / name);
}

// A point no visible widget of any canvas covers, or none.
std::optional<Vec2> EmptySpot(const Scene& scene, Vec2 screen) {
    for (float y = screen.y * 0.35f; y < screen.y * 0.65f; y += 7)
        for (float x = 5; x < screen.x; x += 11) {
            bool covered = false;
            for (const Canvas* canvas : CanvasesInDrawOrder(scene))
                canvas->Walk([&](const UiDrawItem& item) {
                    if ((item.image || item.text) && Intersect(item.rect, item.clip).Contains({x, y})) covered = true;
                });
            if (!covered) return Vec2{x, y};
        }
    return std::nullopt;
}

class UiPassTest : public ::testing::TestWithParam<Vec2> {};

TEST_P(UiPassTest, DrawsTheCampPanelInOneCallWherePanelsAndLabelsAre) {
    const Vec2 size = GetParam();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    auto window = test::OpenOffscreenGl(w, h);
    gl::UiPass ui(HEARTHLINE_SOURCE_DATA_DIR);
    Camp camp(size);
    camp.Run(14.0f);  // the opening is over and the level has started
    const std::string suffix = "-" + std::to_string(w) + ".png";

    // Over black, so what shows is the interface's own colour times its coverage.
    const gl::Pixels clear = Shoot(ui, camp.scene(), w, h, {0, 0, 0, 1});
    EXPECT_EQ(ui.LastDrawCalls(), 1);
    EXPECT_GT(ui.LastQuadCount(), 20u);
    // The top bar's dark translucent panel, right of its counters.
    const ScreenRect bar = camp.RectOf("UI/Game/Container/TopBar");
    const Rgba panel = PixelAt(clear, {bar.x + bar.width * 0.985f, bar.Center().y});
    const Image* barImage = camp.scene().Find("UI/Game/Container/TopBar")->GetComponent<Image>();
    const Color c = barImage->color;
    EXPECT_NEAR(panel.r, c.r * c.a * 255, 4);
    EXPECT_NEAR(panel.g, c.g * c.a * 255, 4);
    EXPECT_NEAR(panel.b, c.b * c.a * 255, 4);
    // "Build" in white on the building button.
    const ScreenRect label = camp.RectOf("UI/Game/Container/ListButtons/BuildingButton/Label");
    EXPECT_GT(WhitePixels(clear, label), static_cast<int>(label.height));
    // Nothing between the panels.
    const std::optional<Vec2> empty = EmptySpot(camp.scene(), size);
    ASSERT_TRUE(empty) << "the middle of the screen is kept for the camp";
    const Rgba nothing = PixelAt(clear, *empty);
    EXPECT_EQ(nothing.r + nothing.g + nothing.b, 0) << "at " << empty->x << "," << empty->y;

    Keep(Shoot(ui, camp.scene(), w, h, kSnow), "ui-camp" + suffix);
}

TEST_P(UiPassTest, DrawsTheLoadingScreen) {
    const Vec2 size = GetParam();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    auto window = test::OpenOffscreenGl(w, h);
    gl::UiPass ui(HEARTHLINE_SOURCE_DATA_DIR);
    Camp camp(size);
    camp.Run(1.0f);  // the bar half full
    const gl::Pixels shot = Shoot(ui, camp.scene(), w, h, {0, 0, 0, 1});
    const ScreenRect title = camp.RectOf("UI/Loading/Container/Title");
    const Color ink = camp.scene().Find("UI/Loading/Container/Title")->GetComponent<Text>()->color;
    const Color paper = camp.scene().Find("UI/Loading/Container/Background")->GetComponent<Image>()->color;
    int inked = 0;
    for (float y = title.y; y < title.y + title.height; y += 1)
        for (float x = title.x; x < title.x + title.width; x += 1) {
            const Rgba c = PixelAt(shot, {x, y});
            inked += std::abs(c.r - ink.r * 255) < 12 && std::abs(c.g - ink.g * 255) < 12 && std::abs(c.b - ink.b * 255) < 12;
        }
    EXPECT_GT(inked, static_cast<int>(title.height * 4)) << "the title is drawn in its colour";
    const Rgba corner = PixelAt(shot, {3, 3});
    EXPECT_NEAR(corner.r, paper.r * 255, 2) << "the background covers the screen";
    Keep(shot, "ui-loading-" + std::to_string(w) + ".png");
}

TEST_P(UiPassTest, DrawsTheBuildingListAndTheSettingsWindow) {
    const Vec2 size = GetParam();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    auto window = test::OpenOffscreenGl(w, h);
    gl::UiPass ui(HEARTHLINE_SOURCE_DATA_DIR);
    Camp camp(size);
    camp.Run(14.0f);
    const std::string suffix = "-" + std::to_string(w) + ".png";

    camp.Tap("UI/Game/Container/ListButtons/BuildingButton");
    const std::string card = "UI/Game/Container/BuildingList/Window/Scroll/Content/Card_Hearth";
    const gl::Pixels list = Shoot(ui, camp.scene(), w, h, kSnow);
    EXPECT_EQ(ui.LastDrawCalls(), 1);
    // The card's paper just inside its bottom-left corner, clear of its icon and texts.
    const ScreenRect cardRect = camp.RectOf(card);
    const Color paper = camp.scene().Find(card)->GetComponent<Image>()->color;
    const Rgba inside = PixelAt(list, {cardRect.x + cardRect.width * 0.1f, cardRect.y + cardRect.height * 0.93f});
    EXPECT_NEAR(inside.r, paper.r * 255, 4);
    EXPECT_NEAR(inside.g, paper.g * 255, 4);
    // Dark text on the paper: the card's name.
    const ScreenRect name = camp.RectOf(card + "/Name");
    int dark = 0;
    for (float x = name.x; x < name.x + name.width; x += 1)
        for (float y = name.y; y < name.y + name.height; y += 1) dark += PixelAt(list, {x, y}).r < 80;
    EXPECT_GT(dark, static_cast<int>(name.height));
    Keep(list, "ui-buildings" + suffix);

    camp.Tap("UI/Game/Container/BuildingList/Window/Close");
    camp.Tap("UI/InfoBar/SettingsButton");
    const gl::Pixels settings = Shoot(ui, camp.scene(), w, h, kSnow);
    const ScreenRect title = camp.RectOf("UI/InfoBar/Settings/Window/Title");
    int ink = 0;
    for (float x = title.x; x < title.x + title.width; x += 1)
        for (float y = title.y; y < title.y + title.height; y += 1) ink += PixelAt(settings, {x, y}).r < 100;
    EXPECT_GT(ink, static_cast<int>(title.height)) << "the window's title is drawn";
    Keep(settings, "ui-settings" + suffix);
}

TEST_P(UiPassTest, DrawsResourcesAsPicturesOnTheBuildingMarker) {
    const Vec2 size = GetParam();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    auto window = test::OpenOffscreenGl(w, h);
    gl::UiPass ui(HEARTHLINE_SOURCE_DATA_DIR);
    Camp camp(size);
    camp.Autoplay(240.0f);  // the first warehouse stands and the next site waits for logs
    const gl::Pixels shot = Shoot(ui, camp.scene(), w, h, kSnow);
    Keep(shot, "ui-playing-" + std::to_string(w) + ".png");

    const std::string icon = "UI/Game/Container/ProgressMarker/Resources/Res0/Icon";
    GameObject* iconObject = camp.scene().Find(icon);
    ASSERT_NE(iconObject, nullptr);
    ASSERT_TRUE(iconObject->ActiveInHierarchy()) << "the marker shows what the site needs";
    const std::string sprite = iconObject->GetComponent<Image>()->sprite;
    ASSERT_EQ(sprite, "resource/wood");
    // The wood disc's green at the icon's left, clear of the white tree in its middle.
    const ScreenRect r = camp.RectOf(icon);
    const Rgba disc = PixelAt(shot, {r.x + r.width * 0.12f, r.Center().y});
    EXPECT_GT(disc.g, disc.r + 40) << disc.r << "," << disc.g << "," << disc.b << " at " << r.x << "," << r.y;
    EXPECT_GT(disc.g, disc.b + 40);
    EXPECT_GT(WhitePixels(shot, r), static_cast<int>(r.height)) << "the tree on it";
}

INSTANTIATE_TEST_SUITE_P(Sizes, UiPassTest, ::testing::Values(Vec2{540, 960}, Vec2{1080, 1920}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.x)); });

}  // namespace
}  // namespace hl
