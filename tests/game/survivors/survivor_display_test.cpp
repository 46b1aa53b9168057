// The overhead display stands where the survivor is seen, takes a newcomer in by its button as a
// tap on the body does, and shows smelting and forging over their whole duration.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/camera/Camera.h"
#include "engine/input/TapRouting.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/player/Injured.h"
#include "game/survivors/state/UnitStateGraph.h"
#include "game/survivors/state/UnitStepCatalogue.h"
#include "game/tasks/UnitTask.h"
#include "tests/game/survivors/injured_fixture.h"
#include "tests/support/Frame.h"

namespace hl::game::testing {
namespace {

// Runs whole frames of a camp with a camera, physics and tweens, and checks the overhead display
// through what the player would see and tap. DisplayCamp hangs the panels on a survivor just
// before its controller is born, using this helper for the parts. The tests then move the survivor
// or the camera, step frames, and compare the anchor with the camera's projection of the point
// over the head. Taps go through the same routing as real ones, so canvas order and colliders
// decide who gets them. The timed tests count frames exactly, and the last one runs the shipped
// state graph on restored newcomers.
RectTransform* Rect(hl::Scene& scene, const char* name, GameObject* parent, Vec2 size, Vec2 position = {0, 0}) {
    GameObject* o = scene.CreateDormant(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1.0f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// A camp seen from above at the camp camera's slant, whose survivors carry the overhead display the template has:
// a canvas of their own under the camp's, an anchor, and the info and progress panels.
class DisplayCamp : public SurvivorCamp {
public:
    // The base class builds the scene first, and physics and tweens are then attached to it;
    // without them body taps would hit nothing and the progress fill would not move.
    explicit DisplayCamp(const std::string& parameters = "{}") : SurvivorCamp(parameters), physics(scene), tweens(scene) {
        GameObject* eye = scene.CreateObject("Camera");
        // From 30 up and 30 back, a 45 degree tilt looks straight at the origin, so survivors
        // placed a few units around it are in view.
        eye->transform().SetPosition({0, 30, -30});
        eye->transform().SetEulerAngles({45, 0, 0});
        camera = eye->AddComponent<Camera>();
        camera->SetOrthographicSize(10);
        registry.SetCamera(camera);
        // The hook runs before the controller's own start, which therefore finds its panels
        // already connected. It captures this camp, so the camp must stay where it was built while
        // survivors are being added.
        beforeBirth = [this](InjuredController& c) { HangDisplay(c); };
    }

    void HangDisplay(InjuredController& c) {
        GameObject& body = c.gameObject();
        // The collider is what a tap on the body hits. At 1.8 tall its middle is 0.9 above the
        // ground, the waist height the tests aim at.
        body.AddComponent<CapsuleCollider>()->height = 1.8f;
        GameObject* ui = scene.CreateDormant("InjuredUI", &body);
        // Above the top of the 1.8 body; this is the point whose projection the anchor has to
        // match.
        ui->transform().SetLocalPosition({0, 2.3f, 0});
        // Below the default order, so a canvas of the camp's interface is drawn over the display
        // and receives taps first.
        ui->AddComponent<Canvas>()->sortOrder = -1;
        RectTransform* anchor = Rect(scene, "Anchor", ui, {330, 140});
        // Replaces the helper's top centre with the lower left corner, so that the anchor's offset
        // can be counted from the origin of screen coordinates.
        anchor->anchorMin = anchor->anchorMax = {0, 0};
        RectTransform* info = Rect(scene, "InfoPanel", &anchor->gameObject(), {330, 120});
        info->gameObject().AddComponent<Image>();
        // Starts hidden, so a test that sees the panel knows the controller showed it.
        info->gameObject().SetActive(false);
        // The button sits 50 to the left of the panel's centre line, an offset the tap test finds
        // again on the screen.
        RectTransform* ok = Rect(scene, "InfoOk", &info->gameObject(), {200, 96}, {-50, -12});
        ok->gameObject().AddComponent<Image>();
        RectTransform* progress = Rect(scene, "ProgressPanel", &anchor->gameObject(), {300, 64});
        RectTransform* fill = Rect(scene, "ProgressFill", &progress->gameObject(), {280, 48});
        RectTransform* label = Rect(scene, "ProgressText", &progress->gameObject(), {280, 48});
        RectTransform* flake = Rect(scene, "Snowflake", &anchor->gameObject(), {96, 96});
        // The controller reaches the display through these references alone, so a part left out
        // here would be missing for it even though its object exists.
        c.injuredUI = &ui->transform();
        c.displayAnchor = anchor;
        c.infoPanel = &info->transform();
        c.infoOk = ok->gameObject().AddComponent<Button>();
        c.progressPanel = &progress->transform();
        c.progressFill = fill->gameObject().AddComponent<Image>();
        c.progressText = label->gameObject().AddComponent<Text>();
        c.snowflake = &flake->transform();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }

    hl::PhysicsWorld physics;
    hl::TweenManager tweens;
    Camera* camera = nullptr;
};

// The last argument is what makes it a newcomer: the record is not active until a tap takes it in.
std::shared_ptr<Injured> Newcomer() { return std::make_shared<Injured>(InjuredType::Beta, 8, false); }

// An empty reference counts as not shown, and so does a part that is itself active but has a
// hidden parent.
bool Shown(const Ref<Transform>& part) { return part && part->gameObject().ActiveInHierarchy(); }

TEST(SurvivorDisplay, ThePanelStandsOverTheSurvivorAndEitherWayOfTappingTakesItIn) {
    DisplayCamp camp;
    auto byButton = camp.AddSurvivor(Vec3(4, 0, -3), Newcomer());
    auto byBody = camp.AddSurvivor(Vec3(-4, 0, 3), Newcomer());
    camp.Frames(1);
    EXPECT_TRUE(Shown(byButton.controller->infoPanel)) << "a newcomer waits to be taken in";
    const Vec3 head = camp.camera->WorldToScreenPoint(byButton.controller->injuredUI->Position());
    // Exact equality is meant: the anchor must stand at the very point the camera gives, with no
    // smoothing or lag.
    EXPECT_EQ(byButton.controller->displayAnchor->ScreenPosition(), Vec2(head.x, head.y));

    byButton.controller->transform().SetPosition({5, 0, -3});  // it walks on; the panel follows
    camp.Frames(1);
    const ScreenRect ok = byButton.controller->infoOk->gameObject().GetComponent<RectTransform>()->GetScreenRect();
    // The panel is centred over the head and the button lies 50 left of that line, so its centre
    // must be at the head's x - 50. The expected point uses the new position, which shows that the
    // panel followed the walk.
    EXPECT_NEAR(ok.Center().x, camp.camera->WorldToScreenPoint({5, 2.3f, -3}).x - 50, 1e-3f);

    std::vector<SoundType> sounds;
    // The list's address is the key of the subscription to a shared event, so it is removed again
    // right after the tap, while the list still exists.
    SoundManagerEvents::PlaySomeSoundOnce.SubscribeFn(&sounds, [&](SoundType t) { sounds.push_back(t); });
    TapResult onButton = TapAt(camp.scene, ok.Center());
    SoundManagerEvents::PlaySomeSoundOnce.UnsubscribeFn(&sounds);
    EXPECT_EQ(sounds, std::vector<SoundType>{SoundType::ButtonClick}) << "one click for one tap";
    EXPECT_EQ(onButton.path, "Survivor/InjuredUI/Anchor/InfoPanel/InfoOk");
    EXPECT_TRUE(byButton.record->IsActive());
    EXPECT_FALSE(Shown(byButton.controller->infoPanel));
    EXPECT_TRUE(Shown(byButton.controller->snowflake)) << "taken in, it still has to warm up";

    // Aims at the middle of the capsule, clear of the panel above the head, so the tap passes the
    // interface and reaches the world.
    const Vec3 waist = camp.camera->WorldToScreenPoint(byBody.controller->transform().Position() + Vec3(0, 0.9f, 0));
    TapResult onBody = TapAt(camp.scene, {waist.x, waist.y});
    EXPECT_EQ(onBody.target, TapTarget::World);
    EXPECT_EQ(onBody.receivers, 1);
    EXPECT_TRUE(byBody.record->IsActive());
    EXPECT_FALSE(Shown(byBody.controller->infoPanel));
}

// With no panel shown the display is not placed each frame; the one that appears is placed over
// the survivor before it is drawn, wherever the survivor walked meanwhile.
TEST(SurvivorDisplay, APanelThatAppearsStandsOverTheSurvivorAtOnce) {
    DisplayCamp camp;
    auto s = camp.AddSurvivor(Vec3(-4, 0, 3), Newcomer());
    camp.Frames(1);
    // Hiding all three parts stops the placing, so the anchor is left at the old spot while the
    // survivor is moved to (2, 0, 1).
    s.controller->infoPanel->gameObject().SetActive(false);
    s.controller->snowflake->gameObject().SetActive(false);
    s.controller->progressPanel->gameObject().SetActive(false);
    s.controller->transform().SetPosition({2, 0, 1});
    camp.Frames(1);
    const Vec3 waist = camp.camera->WorldToScreenPoint(Vec3(2, 0.9f, 1));
    ASSERT_EQ(TapAt(camp.scene, {waist.x, waist.y}).target, TapTarget::World);  // taken in: the snowflake shows
    ASSERT_TRUE(Shown(s.controller->snowflake));
    // No frame is stepped between the tap and this check. The anchor must have been placed as the
    // snowflake appeared; waiting for the next frame would draw it once at the old spot.
    const Vec3 head = camp.camera->WorldToScreenPoint(s.controller->injuredUI->Position());
    EXPECT_EQ(s.controller->displayAnchor->ScreenPosition(), Vec2(head.x, head.y));

    // Standing still, it follows the camera as it pans and zooms.
    camp.camera->transform().SetPosition({3, 30, -30});
    // The survivor has not moved here, so a display placed again just when its survivor walks
    // would fail this check and the one after the zoom.
    camp.Frames(1);
    Vec3 seen = camp.camera->WorldToScreenPoint(s.controller->injuredUI->Position());
    EXPECT_EQ(s.controller->displayAnchor->ScreenPosition(), Vec2(seen.x, seen.y));
    camp.camera->SetOrthographicSize(6);
    camp.Frames(1);
    seen = camp.camera->WorldToScreenPoint(s.controller->injuredUI->Position());
    EXPECT_EQ(s.controller->displayAnchor->ScreenPosition(), Vec2(seen.x, seen.y));
}

TEST(SurvivorDisplay, TheCampsInterfaceLiesOverTheDisplayAndTheSurvivor) {
    DisplayCamp camp;
    auto s = camp.AddSurvivor(Vec3(0, 0, 0), Newcomer());
    GameObject* ui = camp.scene.CreateObject("UI");
    ui->AddComponent<Canvas>();
    GameObject* sheet = camp.scene.CreateObject("Sheet", ui);
    auto* rt = sheet->AddComponent<RectTransform>();
    // Anchors from corner to corner with a size delta of 0 stretch the sheet over the whole
    // screen, button included.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    sheet->AddComponent<Image>();
    camp.Frames(1);
    const Vec2 ok = s.controller->infoOk->gameObject().GetComponent<RectTransform>()->GetScreenRect().Center();
    // The tap is aimed at the button but must end at the sheet, and the newcomer behind it must
    // stay untaken.
    EXPECT_EQ(TapAt(camp.scene, ok).path, "UI/Sheet");
    EXPECT_FALSE(s.record->IsActive());
}

// Smelting D = InjuredSmeltingTime - bonus x smelter level, forging likewise with the forge: the
// fill rises from 0 to 1 and the counter from 0 to 100 over D, and only then does the survivor
// take the product out (the unloading strokes count it).
TEST(SurvivorDisplay, SmeltingAndForgingTakeTheirTimeWithTheFillRising) {
    // The seconds are the formula's result: 10 - 2 x 3 = 4 for the smelter at level 3, and 9 - 1.5
    // x 2 = 6 for the forge at level 2. The two levels differ so that reading the wrong building
    // gives a wrong time.
    struct Case {
        const char* what;
        TechnologyType building;
        ResourceType product;
        float seconds;
    } cases[] = {
        {"smelting 10 - 2 x 3", TechnologyType::Smelter, ResourceType::Iron, 4.0f},
        {"forging 9 - 1.5 x 2", TechnologyType::Forge, ResourceType::Detail, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayCamp camp(R"({"InjuredSmeltingTime": 10, "InjuredSmeltingTimeBonus": 2,
                             "InjuredForgingTime": 9, "InjuredForgingTimeBonus": 1.5})");
        camp.player().AddUpgradeTechnology(TechnologyType::Smelter, false);
        for (int i = 0; i < 2; ++i) camp.player().AddUpgradeTechnology(TechnologyType::Smelter, false);
        for (int i = 0; i < 2; ++i) camp.player().AddUpgradeTechnology(TechnologyType::Forge, false);
        // Guards the arithmetic: the expected 4 seconds hold just when the three upgrades above
        // really end at level 3.
        ASSERT_EQ(camp.player().GetPlayerTechnology(TechnologyType::Smelter).TechnologyLevel(), 3);
        auto s = camp.AddSurvivor(Vec3(0, 0, 0));
        UnitTask& task = SurvivorCamp::Give(s, c.product, 2, TechnologyType::Workbench,
                                            UnitTaskType::DeliveryToConstruction);
        task.ChangeCollectedCount(2);
        s.controller->TryStartSmelting();
        // Forging is refused before smelting, so the detail case first takes both units out of the
        // furnace by hand instead of waiting for the smelting time.
        if (c.product == ResourceType::Detail) {
            s.controller->Raise();
            s.controller->Raise();
            s.controller->FinishOperation();  // the iron is out of the furnace
            task.ClearCollectedCount();
            task.ChangeCollectedCount(2);
            s.controller->TryStartProcessing();
        }
        const InjuredState working = c.product == ResourceType::Iron ? InjuredState::Smelting : InjuredState::Processing;
        ASSERT_EQ(s.record->GetInjuredState(), working);
        EXPECT_EQ(s.anim->started.back(), ToolType::Operation);
        EXPECT_TRUE(Shown(s.controller->progressPanel));
        // Remembers how many animations were started, so that any new start before the time is up
        // is noticed.
        const auto steps = s.anim->started.size();

        // 60 frames a second give 240 frames for 4 seconds and 360 for 6; rounding keeps a float
        // slightly below the whole number from losing a frame.
        const int total = static_cast<int>(std::lround(c.seconds * 60.0f));
        camp.Frames(total / 2);
        // The fill slows towards its end: half way through the time a quadratic ease out stands at
        // 1 - 0.5 x 0.5 = 0.75, and the counter at 75.
        EXPECT_NEAR(s.controller->progressFill->FillAmount(), 0.75f, 0.02f) << "half way, eased out";
        EXPECT_NEAR(std::stoi(s.controller->progressText->text), 75, 2);
        EXPECT_EQ(s.controller->currentTool, ToolType::Operation);
        // Stops one frame short: for 240 frames, 120 have run and 119 more make 239. The work must
        // still be going on, and the single frame after it must end it.
        camp.Frames(total - total / 2 - 1);
        EXPECT_EQ(s.controller->currentTool, ToolType::Operation) << "one frame before the end";
        EXPECT_EQ(s.anim->started.size(), steps);
        camp.Frames(1);
        EXPECT_FLOAT_EQ(s.controller->progressFill->FillAmount(), 1.0f);
        EXPECT_EQ(s.controller->progressText->text, "100");
        EXPECT_FALSE(Shown(s.controller->progressPanel));
        // The tool changes to Unload while the record stays in its working state, since the
        // strokes that take the product out belong to the same stage.
        EXPECT_EQ(s.controller->currentTool, ToolType::Unload);
        EXPECT_EQ(s.anim->started.back(), ToolType::Unload);
        EXPECT_EQ(s.record->GetInjuredState(), working) << "the product is still to be taken out";
    }
}

TEST(SurvivorDisplay, ASurvivorSentAwayDuringSmeltingDoesNotStartUnloadingOnItsWay) {
    DisplayCamp camp(R"({"InjuredSmeltingTime": 2})");
    auto s = camp.AddSurvivor(Vec3(0, 0, 0));
    UnitTask& task = SurvivorCamp::Give(s, ResourceType::Iron, 1, TechnologyType::Workbench,
                                        UnitTaskType::DeliveryToConstruction);
    task.ChangeCollectedCount(1);
    s.controller->TryStartSmelting();
    // Leaves in the same frame the smelting began, while the timed fill is still pending.
    s.controller->EnterToDeffaultState();
    // 2 seconds are 120 frames, so 150 run past the moment the fill would have ended. If leaving
    // did not cancel it, its end would start the unloading on a survivor that is walking away.
    camp.Frames(150);
    EXPECT_FALSE(Shown(s.controller->progressPanel));
    EXPECT_EQ(s.controller->currentTool, ToolType::None);
    EXPECT_NE(s.anim->started.back(), ToolType::Unload);
}

}  // namespace
}  // namespace hl::game::testing

namespace hl::game::testing {
namespace {

namespace restored {

// The shipped graph, loaded the way the camp loads it.
struct ShippedGraph {
    // The state kinds must be registered before the load, which needs them to build the steps the
    // graph file names.
    ShippedGraph() {
        RegisterUnitStateKinds(kinds);
        graph = database.Load<UnitStateGraph>("survivors/survivor_graph.json");
    }
    hl::AssetKinds kinds;
    hl::ComponentKinds components;
    // Built from the two kind tables, and members are initialised in the order they are declared,
    // so it has to stay below them.
    hl::AssetDatabase database{HEARTHLINE_SOURCE_DATA_DIR, kinds, components};
    UnitStateGraph* graph = nullptr;
};

}  // namespace restored

// A newcomer restored from a save, in whatever state the save caught it, holding no sub-task or
// the empty one a save brings back for none, and not yet cold enough to have to warm up: it shows
// its take-in panel, heads for the hearth, and a tap on the panel takes it in.
TEST(SurvivorDisplay, ARestoredNewcomerCanAlwaysBeTakenIn) {
    struct Case {
        InjuredState saved;
        bool emptyTask;  // the all-zero sub-task a save holds for "none"
        int frozen;
    };
    const Case cases[] = {
        {InjuredState::Move, true, 24},
        {InjuredState::Froze, true, 24},
        {InjuredState::Warm, true, 24},
        {InjuredState::Wait, true, 24},
        {InjuredState::Deliver, false, 24},
        {InjuredState::Warm, false, 0},
        {InjuredState::Collect, true, 0},
    };
    // Loaded once and declared outside the loop, so the graph outlives each camp whose survivors
    // run on it.
    restored::ShippedGraph shipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "saved state " << static_cast<int>(c.saved) << ", empty task "
                                          << c.emptyTask << ", frozen " << c.frozen);
        // Warm clothing 1 puts the must-warm limit at 30, above the newcomer's frozen points.
        DisplayCamp camp(R"({"FullFreezing": 20, "ClothingFreezBonus": 10, "FreezingTime": 1})");
        // Without this upgrade the limit would stay at 20, and the newcomers with 24 frozen points
        // would have to warm up first.
        camp.player().GetPlayerTechnology(TechnologyType::Clothing).UpgradeTechnology();
        camp.graph = shipped.graph;
        auto record = std::make_shared<Injured>(InjuredType::Gamma, c.frozen, false);
        record->SetInjuredState(c.saved);
        // No sub-task and an empty one must behave alike; an empty one taken for real work would
        // keep the newcomer from waiting by the hearth.
        if (c.emptyTask) record->SetNewTask(std::make_shared<UnitTask>());
        auto s = camp.AddSurvivor(Vec3(6, 0, -6), record);
        // Two seconds of the real graph, time for it to leave the saved state, show the panel and
        // choose a destination.
        camp.Frames(120);
        ASSERT_TRUE(Shown(s.controller->infoPanel)) << "nothing would let the player take it in";
        // Checks where the survivor is heading rather than where it stands, so the test does not
        // depend on how far it has walked.
        EXPECT_LT(glm::distance(s.agent->destination, camp.hearth->ContactPoint().Position()), 3.0f)
            << "it waits by the hearth, where the player looks for newcomers";
        const ScreenRect ok = s.controller->infoOk->gameObject().GetComponent<RectTransform>()->GetScreenRect();
        TapAt(camp.scene, ok.Center());
        EXPECT_TRUE(record->IsActive());
    }
}

}  // namespace
}  // namespace hl::game::testing
