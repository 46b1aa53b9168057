// The tutorial's bubble and the site's marker on every screen a player may hold: inside the
// screen, below the top bar, and the bubble beside the building it names, never over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/TapRouting.h"
#include "engine/input/WorldViewControl.h"
#include "engine/physics/Collider.h"
#include "engine/store/SaveDirectory.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DependencyContainer.h"
#include "game/dispatch/TaskSystem.h"
#include "game/ui/ActiveTutorial.h"
#include "game/ui/EdgeArrow.h"
#include "game/ui/GamePanelController.h"
#include "game/world/BuildingController.h"
#include "tests/support/Frame.h"
#include "tests/support/FreshCamp.h"

namespace hl::app {
namespace {

// Plays a fresh camp with the autoplayer until the widgets under test show, then takes the screen
// through the sizes in kSizes and compares widget rectangles with the room between the bars and
// with a building's collider box projected by the main camera. The fixture owns the session and
// the player, and its helpers read the live scene at each call, so a rectangle holds only for the
// frame it was read in. The second test also moves the view by hand and steps the session without
// the player's turn until the next resize.
const char* const kBubble = "UI/Game/Container/InfoBubble/Content";
const char* const kMarker = "UI/Game/Container/ProgressMarker/Resources/Res0";
// Every counter the marker may show; those hidden for this site are skipped.
const char* const kCounters[] = {kMarker, "UI/Game/Container/ProgressMarker/Resources/Res1",
                                 "UI/Game/Container/ProgressMarker/Resources/Res2",
                                 "UI/Game/Container/ProgressMarker/Resources/Res3"};
const char* const kTopBar = "UI/Game/Container/TopBar";
const char* const kButtons = "UI/Game/Container/ListButtons";
const char* const kArrow = "UI/Game/Container/SiteArrow";
const char* const kTail = "UI/Game/Container/InfoBubble/Content/Tail";
const Vec2 kSizes[] = {Vec2(360, 640), Vec2(540, 960), Vec2(1080, 1920), Vec2(1280, 720)};

std::string SizeName(Vec2 size) { return std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)); }

std::string Show(const ScreenRect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + "," +
           std::to_string(static_cast<int>(r.width)) + "," + std::to_string(static_cast<int>(r.height)) + ")";
}

class MarkerPlacement : public ::testing::Test {
protected:
    // The session comes first because both the registry and the player are taken from it or
    // attached to it.
    void SetUp() override {
        saveDir_ = test::FreshSaveFolder("hl_markers");
        session_ = test::OpenFreshCamp(saveDir_);
        registry_ = session_->assets().Load<game::DependencyContainer>("core/dependency_container.json");
        player_.Attach(*session_);
    }
    // Undoes SetUp in reverse: the player lets go while the session still exists, and the folder
    // is removed only after the session using it is destroyed.
    void TearDown() override {
        player_.Detach();
        session_->Quit();
        session_.reset();
        std::filesystem::remove_all(saveDir_);
    }
    // The session steps first, so the player acts on the state that frame produced.
    void Frame() {
        session_->Step(kFrame);
        player_.AfterFrame(kFrame);
    }
    // Null stands for a missing object, an inactive one and one without a RectTransform alike. A
    // mistyped path therefore reads as hidden, so a check that something is not shown needs a
    // partner that finds it shown, as the arrow test has.
    const RectTransform* Shown(const char* path) const {
        GameObject* o = session_->scene().Find(path);
        return o && o->ActiveInHierarchy() ? o->GetComponent<RectTransform>() : nullptr;
    }
    // Camera and canvases must get the same size: building boxes are projected by the camera while
    // widget rectangles come from the canvas, and the tests compare the two. Two frames run at the
    // new size before a caller reads anything.
    void Resize(Vec2 pixels) {
        SetCameraScreenSize(session_->scene(), pixels);
        for (Canvas* canvas : session_->scene().FindAll<Canvas>()) canvas->SetScreenSize(pixels);
        Frame();
        Frame();
    }
    // The screen rectangle of the building the active tutorial point's bubble names.
    ScreenRect Named() const {
        const auto point = game::ReadActiveTutorial(registry_);
        return OnScreen(point ? point->WorldDescriptionPlace : game::TechnologyType::None);
    }
    // The room markers have: below the top bar, above the bottom buttons.
    ScreenRect Room(Vec2 size) const {
        // Screen y grows downwards, so the room starts at the top bar's Max().y and ends at the
        // buttons' y. A bar ending at 80 and buttons starting at 560 on 360x640 give {0, 80, 360,
        // 480}. A hidden bar leaves its strip to the room.
        const float top = Shown(kTopBar) ? Shown(kTopBar)->GetScreenRect().Max().y : 0.0f;
        const float bottom = Shown(kButtons) ? Shown(kButtons)->GetScreenRect().y : size.y;
        return {0, top, size.x, bottom - top};
    }
    static bool Inside(const ScreenRect& r, const ScreenRect& room) {
        // Half a pixel of slack on each side absorbs rounding in the layout: a room starting at y
        // 80 still accepts a widget at 79.5.
        return r.x >= room.x - 0.5f && r.Max().x <= room.Max().x + 0.5f && r.y >= room.y - 0.5f && r.Max().y <= room.Max().y + 0.5f;
    }
    // The place the current global task produces at, or None when there is no task or it is not in
    // progress. The answer can change with any frame that moves the task on.
    game::TechnologyType Site() const {
        const game::TaskSystem* tasks = registry_->GlobalTaskSystem();
        const game::GameTask* task = tasks ? tasks->GetGlobalTask() : nullptr;
        return task && task->GetTaskStatus() == game::TaskStatus::InProgress ? task->ProductionPlace() : game::TechnologyType::None;
    }
    // The screen rectangle of the building of `type` (its collider's box), as the main camera sees it.
    ScreenRect OnScreen(game::TechnologyType type) const {
        const game::BuildingController* building = registry_->GetBuilding(type);
        const Camera* camera = MainCamera(session_->scene());
        const auto* box = building ? building->gameObject().GetComponent<BoxCollider>() : nullptr;
        // Without a camera, building or box collider the result is a default rectangle, so callers
        // have to make sure the building was found before trusting a comparison.
        if (!camera || !box) return {};
        const glm::mat4 world = building->gameObject().transform().LocalToWorld();
        // The bounds start inside out, so the first corner replaces both.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the sign on x, y and z: i = 5 (binary 101) gives +x,
            // -y, +z. All eight corners are needed, since any of them can be the outermost once
            // the view is angled.
            const Vec3 c = box->center + 0.5f * box->size * Vec3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
            const Vec3 s = camera->WorldToScreenPoint(Vec3(world * glm::vec4(c, 1.0f)));
            lo = glm::min(lo, Vec2(s.x, s.y));
            hi = glm::max(hi, Vec2(s.x, s.y));
        }
        // Nothing is clipped to the screen, so a building out of view keeps its real position,
        // which the arrow test needs to tell the direction.
        return ScreenRect::FromCorners(lo, hi);
    }

    std::filesystem::path saveDir_;
    std::unique_ptr<GameSession> session_;
    // Borrowed from the session's assets and loaded again in each SetUp.
    game::DependencyContainer* registry_ = nullptr;
    Autoplayer player_;
};

TEST_F(MarkerPlacement, TheBubbleAndTheMarkerStayOnEveryScreenAndTheBubbleOffWhatItNames) {
    // The autoplayed camp reaches the first bubble (the backpacks', over the wood store, once the
    // signal tower brings a second survivor) within its first minutes.
    for (int i = 0; i < 600 * 60 && !(Shown(kBubble) && Shown(kMarker)); ++i) Frame();
    // The wait ends when both widgets show or after 36000 frames; these assertions tell the two
    // apart and say which widget is absent.
    ASSERT_TRUE(Shown(kBubble)) << "no bubble within 600 s";
    ASSERT_TRUE(Shown(kMarker)) << "no site marker within 600 s";

    for (const Vec2 size : kSizes) {
        Resize(size);
        const std::string at = SizeName(size);
        // Room() would quietly start at 0 if the bar were hidden, which would loosen the checks
        // below.
        const RectTransform* bar = Shown(kTopBar);
        ASSERT_TRUE(bar) << at;
        const ScreenRect room = Room(size);
        ASSERT_TRUE(Shown(kBubble)) << at;
        ASSERT_TRUE(Shown(kMarker)) << at;
        std::vector<const char*> shown{kBubble};
        shown.insert(shown.end(), std::begin(kCounters), std::end(kCounters));
        for (const char* path : shown) {
            const RectTransform* widget = Shown(path);
            // Only the extra counters can be skipped here, as the bubble and the first counter
            // were just asserted.
            if (!widget) continue;
            EXPECT_TRUE(Inside(widget->GetScreenRect(), room))
                << path << " " << Show(widget->GetScreenRect()) << " leaves the room between the bars " << Show(room) << " at " << at;
        }
        const ScreenRect named = Named();
        // An empty rectangle would overlap nothing and let the next check pass without a building.
        ASSERT_FALSE(named.Empty()) << at;
        EXPECT_TRUE(Intersect(Shown(kBubble)->GetScreenRect(), named).Empty())
            << "the bubble " << Show(Shown(kBubble)->GetScreenRect()) << " covers its building " << Show(named) << " at "
            << at;
        // Beside it: the bubble, or the stem it reaches out with, ends a margin short of the building.
        ScreenRect reach = Shown(kBubble)->GetScreenRect();
        if (const RectTransform* tail = Shown(kTail)) {
            EXPECT_TRUE(Intersect(tail->GetScreenRect(), named).Empty()) << "the stem covers its building at " << at;
            // The smallest rectangle holding both bubble and stem.
            reach = ScreenRect::FromCorners(glm::min(reach.Min(), tail->GetScreenRect().Min()),
                                            glm::max(reach.Max(), tail->GetScreenRect().Max()));
        }
        // Measures the vertical distance only, and is 0 when the heights overlap. With the
        // building at y 400 to 500 and the reach at 300 to 380, the terms are 0, 20 and -200, so
        // the gap is 20.
        const float gap = std::max({0.0f, named.y - reach.Max().y, reach.y - named.Max().y});
        // The limit follows the shorter side, 1080 for 1080x1920 but 720 for 1280x720, plus a
        // pixel for rounding.
        EXPECT_LE(gap, 2.0f * game::GamePanelController::kMarkerMargin * std::min(size.x, size.y) + 1.0f)
            << "the bubble " << Show(reach) << " stands off its building " << Show(named) << " at " << at;
    }
}

TEST_F(MarkerPlacement, ASiteTheViewLeavesGetsAnArrowAtTheEdgeWhoseTapBringsItBack) {
    // The first site's marker comes within the first minute.
    for (int i = 0; i < 120 * 60 && !Shown(kMarker); ++i) Frame();
    ASSERT_TRUE(Shown(kMarker)) << "no site marker within 120 s";
    const game::TechnologyType site = Site();
    auto* view = session_->scene().GetService<WorldViewControl>();
    ASSERT_NE(view, nullptr);

    for (const Vec2 size : kSizes) {
        const std::string at = SizeName(size);
        Resize(size);
        // Resize gives the autoplayer two turns, and a task finished there would move the site and
        // void the comparison.
        ASSERT_EQ(Site(), site) << at;
        ASSERT_FALSE(Shown(kArrow)) << "an arrow while the site " << Show(OnScreen(site)) << " is in view at " << at;
        // Closer in and as far from the site as the view goes: the ground is dragged the site's way.
        const ScreenRect room = Room(size);
        // The small offset keeps normalize from dividing by zero when the site sits exactly at the
        // room's centre.
        const Vec2 away = glm::normalize(OnScreen(site).Center() - room.Center() + Vec2(0.01f, 0.01f));
        view->Grab();
        view->Zoom(0.1f);
        // Four screen heights, 7680 pixels on 1080x1920.
        view->Pan(away * (4.0f * size.y));
        view->Release({0, 0});
        // Step rather than Frame, so the autoplayer gets no turn while the view is held away from
        // the site.
        session_->Step(kFrame);
        session_->Step(kFrame);
        const ScreenRect target = OnScreen(site);
        ASSERT_FALSE(room.Contains(target.Center())) << "the site " << Show(target) << " is still in view at " << at;

        const RectTransform* arrow = Shown(kArrow);
        ASSERT_TRUE(arrow) << "no arrow towards the site " << Show(target) << " at " << at;
        const ScreenRect a = arrow->GetScreenRect();
        EXPECT_TRUE(Inside(a, room)) << "the arrow " << Show(a) << " leaves the room " << Show(room) << " at " << at;
        const Vec2 way = target.Center() - room.Center();
        // A dot product above 0.9 allows about 26 degrees between the arrow and the site, both
        // seen from the room's centre.
        EXPECT_GT(glm::dot(glm::normalize(a.Center() - room.Center()), glm::normalize(way)), 0.9f)
            << "the arrow " << Show(a) << " is not on the site's side " << Show(target) << " at " << at;
        const std::string sprite = arrow->gameObject().GetComponent<Image>()->sprite;
        // The expected sprite follows from where the arrow sits, not from the site's exact
        // direction.
        EXPECT_EQ(sprite, game::EdgeArrowSprite(game::HeadingOf(a.Center() - room.Center()))) << at;
        for (const char* path : kCounters)
            if (const RectTransform* counter = Shown(path)) {
                EXPECT_TRUE(Inside(counter->GetScreenRect(), room)) << path << " at " << at;
                EXPECT_TRUE(Intersect(counter->GetScreenRect(), a).Empty()) << path << " lies under the arrow at " << at;
            }

        const TapResult tap = TapAt(session_->scene(), a.Center());
        // The tap is routed through the scene, so this also fails when another widget takes it at
        // the arrow's centre.
        ASSERT_EQ(tap.path, kArrow) << tap.Describe() << " at " << at;
        for (int i = 0; i < 40; ++i) session_->Step(kFrame);
        EXPECT_TRUE(room.Contains(OnScreen(site).Center())) << "the tap left the site " << Show(OnScreen(site)) << " out of view at " << at;
        EXPECT_FALSE(Shown(kArrow)) << at;
        // The next size begins by asserting that no arrow shows, so the view goes home and gets 90
        // frames to arrive.
        view->Home();
        for (int i = 0; i < 90; ++i) session_->Step(kFrame);
    }
}

}  // namespace
}  // namespace hl::app
