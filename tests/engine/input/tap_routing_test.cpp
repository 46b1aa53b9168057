// A tap goes to the interface first, and to the world only where no widget catches it; the answer
// names who caught it, or why nothing did.
#include "engine/input/TapRouting.h"

#include "engine/ui/Text.h"
#include "tests/engine/input/InputFixture.h"

namespace hl::testing {
namespace {

class TapRouting : public InputFixture {};

TEST_F(TapRouting, WhoCatchesATapAndWhy) {
    // Over the body at the middle of the screen (500, 500): a usable button with a label, a button
    // under a panel, a disabled button, and a decoration that lets taps through.
    MakeButton("Ok", {100, 100, 200, 100});
    Box("Label", {0, 0, 200, 100}, scene.Find("UI/Ok"))->AddComponent<Text>()->text = "OK";
    MakeButton("Covered", {100, 300, 200, 100});
    Box("Sheet", {50, 250, 300, 200})->AddComponent<Image>()->sprite = "sheet";
    MakeButton("Off", {600, 100, 200, 100})->interactable = false;
    Box("Glow", {400, 400, 200, 200})->AddComponent<Image>()->raycastTarget = false;

    struct Case {
        Vec2 at;
        TapTarget target;
        std::string path;
        std::string described;
        std::vector<std::string> clicks;
        int newcomerTaps;
    } cases[] = {
        {{150, 150}, TapTarget::Widget, "UI/Ok", "widget UI/Ok", {"Ok"}, 0},  // through its label
        {{150, 320}, TapTarget::Blocked, "UI/Sheet", "blocked by UI/Sheet: an image that catches taps lies here, with no button, toggle or slider to answer them", {}, 0},
        {{650, 150}, TapTarget::Blocked, "UI/Off", "blocked by UI/Off: it is not interactable", {}, 0},
        {{500, 500}, TapTarget::World, "Newcomer", "world Newcomer (1 tap receiver)", {}, 1},
        {{900, 900}, TapTarget::Nothing, "", "nothing: no widget and no collider under the point", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.described);
        clicks.clear();
        newcomer->taps = 0;
        TapResult r = TapAt(scene, c.at);
        EXPECT_EQ(r.target, c.target);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.Describe(), c.described);
        EXPECT_EQ(r.Acted(), !c.clicks.empty() || c.newcomerTaps > 0);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(newcomer->taps, c.newcomerTaps);
    }
}

TEST_F(TapRouting, AHigherCanvasCoversTheOneBelowAndTheWorld) {
    MakeButton("Build", {400, 400, 200, 200});
    Canvas* popup = MakeCanvas("Popup", 5);
    GameObject* shade = scene.CreateObject("Shade", &popup->gameObject());
    auto* rt = shade->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    shade->AddComponent<Image>();

    EXPECT_EQ(TapAt(scene, {500, 500}).path, "Popup/Shade");
    EXPECT_TRUE(clicks.empty());

    popup->gameObject().SetActive(false);
    EXPECT_EQ(TapAt(scene, {500, 500}).Describe(), "widget UI/Build");
    scene.Find("UI/Build")->SetActive(false);
    EXPECT_EQ(TapAt(scene, {500, 500}).Describe(), "world Newcomer (1 tap receiver)");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Build"}));
    EXPECT_EQ(newcomer->taps, 1);
}

TEST_F(TapRouting, AWorldTapReportsWhatItHitEvenWhenNobodyListens) {
    newcomer->SetEnabled(false);
    TapResult r = TapAt(scene, {500, 500});
    EXPECT_EQ(r.Describe(), "world Newcomer: it has no tap receiver");
    EXPECT_FALSE(r.Acted());

    // A probe routes the same way and delivers nothing.
    newcomer->SetEnabled(true);
    EXPECT_EQ(ProbeTap(scene, {500, 500}).receivers, 1);
    EXPECT_EQ(newcomer->taps, 0);

    camera->SetEnabled(false);
    EXPECT_EQ(TapAt(scene, {500, 500}).Describe(),
              "nothing: no widget under the point and no camera to cast it into the world");
    EXPECT_EQ(newcomer->taps, 0);
}

}  // namespace
}  // namespace hl::testing
