// The tutorial's bubble and the site's marker on every screen a player may hold: inside the
// screen, below the top bar, and the bubble beside the building it names, never over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <iterator>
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
#include "engine/physics/Collider.h"
#include "engine/store/SaveDirectory.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DependencyContainer.h"
#include "game/ui/ActiveTutorial.h"
#include "game/world/BuildingController.h"
#include "tests/support/FreshCamp.h"

namespace hl::app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const char* const kBubble = "UI/Game/Container/InfoBubble/Content";
const char* const kMarker = "UI/Game/Container/ProgressMarker/Resources/Res0";
// Every counter the marker may show; those hidden for this site are skipped.
const char* const kCounters[] = {kMarker, "UI/Game/Container/ProgressMarker/Resources/Res1",
                                 "UI/Game/Container/ProgressMarker/Resources/Res2",
                                 "UI/Game/Container/ProgressMarker/Resources/Res3"};
const char* const kTopBar = "UI/Game/Container/TopBar";

std::string Show(const ScreenRect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + "," +
           std::to_string(static_cast<int>(r.width)) + "," + std::to_string(static_cast<int>(r.height)) + ")";
}

class MarkerPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        saveDir_ = test::FreshSaveFolder("hl_markers");
        session_ = test::OpenFreshCamp(saveDir_);
        registry_ = session_->assets().Load<game::DependencyContainer>("core/dependency_container.json");
        player_.Attach(*session_);
    }
    void TearDown() override {
        player_.Detach();
        session_->Quit();
        session_.reset();
        std::filesystem::remove_all(saveDir_);
    }
    void Frame() {
        session_->Step(kFrame);
        player_.AfterFrame(kFrame);
    }
    const RectTransform* Shown(const char* path) const {
        GameObject* o = session_->scene().Find(path);
        return o && o->ActiveInHierarchy() ? o->GetComponent<RectTransform>() : nullptr;
    }
    void Resize(Vec2 pixels) {
        SetCameraScreenSize(session_->scene(), pixels);
        for (Canvas* canvas : session_->scene().FindAll<Canvas>()) canvas->SetScreenSize(pixels);
        Frame();
        Frame();
    }
    // The screen rectangle of the building the active tutorial point's bubble names.
    ScreenRect Named() const {
        const auto point = game::ReadActiveTutorial(registry_);
        const game::BuildingController* building = point ? registry_->GetBuilding(point->WorldDescriptionPlace) : nullptr;
        const Camera* camera = MainCamera(session_->scene());
        const auto* box = building ? building->gameObject().GetComponent<BoxCollider>() : nullptr;
        if (!camera || !box) return {};
        const glm::mat4 world = building->gameObject().transform().LocalToWorld();
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (int i = 0; i < 8; ++i) {
            const Vec3 c = box->center + 0.5f * box->size * Vec3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
            const Vec3 s = camera->WorldToScreenPoint(Vec3(world * glm::vec4(c, 1.0f)));
            lo = glm::min(lo, Vec2(s.x, s.y));
            hi = glm::max(hi, Vec2(s.x, s.y));
        }
        return ScreenRect::FromCorners(lo, hi);
    }

    std::filesystem::path saveDir_;
    std::unique_ptr<GameSession> session_;
    game::DependencyContainer* registry_ = nullptr;
    Autoplayer player_;
};

TEST_F(MarkerPlacement, TheBubbleAndTheMarkerStayOnEveryScreenAndTheBubbleOffWhatItNames) {
    // The autoplayed camp reaches the first bubble (the backpacks', over the wood store, once the
    // signal tower brings a second survivor) within its first minutes.
    for (int i = 0; i < 600 * 60 && !(Shown(kBubble) && Shown(kMarker)); ++i) Frame();
    ASSERT_TRUE(Shown(kBubble)) << "no bubble within 600 s";
    ASSERT_TRUE(Shown(kMarker)) << "no site marker within 600 s";

    for (const Vec2 size : {Vec2(360, 640), Vec2(540, 960), Vec2(1080, 1920), Vec2(1280, 720)}) {
        Resize(size);
        const std::string at = std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
        const RectTransform* bar = Shown(kTopBar);
        ASSERT_TRUE(bar) << at;
        const float top = bar->GetScreenRect().Max().y;
        ASSERT_TRUE(Shown(kBubble)) << at;
        ASSERT_TRUE(Shown(kMarker)) << at;
        std::vector<const char*> shown{kBubble};
        shown.insert(shown.end(), std::begin(kCounters), std::end(kCounters));
        for (const char* path : shown) {
            const RectTransform* widget = Shown(path);
            if (!widget) continue;
            const ScreenRect r = widget->GetScreenRect();
            EXPECT_TRUE(r.x >= 0 && r.Max().x <= size.x && r.y >= top && r.Max().y <= size.y)
                << path << " " << Show(r) << " leaves the screen below the top bar at " << at;
        }
        const ScreenRect named = Named();
        ASSERT_FALSE(named.Empty()) << at;
        EXPECT_TRUE(Intersect(Shown(kBubble)->GetScreenRect(), named).Empty())
            << "the bubble " << Show(Shown(kBubble)->GetScreenRect()) << " covers its building " << Show(named) << " at "
            << at;
    }
}

}  // namespace
}  // namespace hl::app
