// A finger that moves is a drag: it scrolls the list it was pressed on and clicks nothing; one that
// stays within the threshold is a tap where it went down.
#include "engine/input/PointerGesture.h"
#include "engine/input/WorldViewControl.h"

#include "engine/ui/ScrollView.h"
#include "tests/engine/input/InputFixture.h"

namespace hl::testing {
namespace {

// A 400 px tall list window over a 1200 px tall content holding a button at its top.
class PointerGestureTest : public InputFixture {
protected:
    PointerGestureTest() {
        GameObject* window = Box("List", {100, 100, 400, 400});
        window->AddComponent<Image>();
        GameObject* c = Box("Content", {0, 0, 400, 1200}, window);
        content = c->GetComponent<RectTransform>();
        list = window->AddComponent<ScrollView>();
        list->content = content;
        MakeButton("Row", {0, 0, 400, 100}, c);
    }
    float ContentTop() const { return content->GetScreenRect().y; }

    RectTransform* content = nullptr;
    ScrollView* list = nullptr;
};

TEST_F(PointerGestureTest, ADragScrollsTheListUnderItAndIsNotATap) {
    GestureResult r = DragAt(scene, {300, 150}, {300, 50});  // pressed on the row, pulled up
    EXPECT_FALSE(r.tapped);
    EXPECT_EQ(r.scrollView, "UI/List");
    EXPECT_EQ(r.scrolled, Vec2(0, -100));
    EXPECT_FLOAT_EQ(ContentTop(), 0);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(r.Describe(), "drag scrolled UI/List by (0, -100)");

    // Step by step: the way up to the threshold counts, and the content stops at its end.
    PointerGesture finger(scene);
    finger.Press({300, 400});
    finger.Move({300, 390});
    EXPECT_FALSE(finger.Dragging());
    EXPECT_FLOAT_EQ(ContentTop(), 0) << "a wobble within the threshold moves nothing";
    finger.Move({300, 370});
    EXPECT_TRUE(finger.Dragging());
    EXPECT_FLOAT_EQ(ContentTop(), -30);
    finger.Move({300, -5000});
    EXPECT_EQ(finger.Release({300, -5000}).scrolled, Vec2(0, -700));
    EXPECT_FLOAT_EQ(content->GetScreenRect().Max().y, 500);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerGestureTest, AFingerThatStaysWithinTheThresholdTaps) {
    PointerGesture finger(scene);
    finger.Press({300, 150});
    finger.Move({300 + kDragThreshold, 150});  // at the threshold, not beyond it
    GestureResult r = finger.Release({300 + kDragThreshold, 150});
    EXPECT_TRUE(r.tapped);
    EXPECT_EQ(r.tap.Describe(), "widget UI/List/Content/Row");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Row"}));
    EXPECT_FLOAT_EQ(ContentTop(), 100);

    // Away and back again is still a drag.
    finger.Press({300, 150});
    finger.Move({300, 300});
    EXPECT_FALSE(finger.Release({300, 150}).tapped);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(PointerGestureTest, ACoveredListOrThePlainWorldScrollsNothing) {
    Box("Sheet", {0, 0, 1000, 300})->AddComponent<Image>();
    GestureResult covered = DragAt(scene, {300, 200}, {300, 100});
    EXPECT_EQ(covered.Describe(), "drag: no scroll view under the press: it landed on UI/Sheet");
    GestureResult world = DragAt(scene, {700, 700}, {700, 500});
    EXPECT_EQ(world.Describe(), "drag: no scroll view under the press: it landed outside the interface");
    EXPECT_FLOAT_EQ(ContentTop(), 100);
    EXPECT_EQ(newcomer->taps, 0);
}

// Records what the fingers asked of the world's view.
struct WorldViewLog : WorldViewControl {
    int grabs = 0;
    Vec2 panned{0, 0};
    int pans = 0;
    void Grab() override { ++grabs; }
    void Pan(Vec2 d) override {
        panned += d;
        ++pans;
    }
    void Release(Vec2) override {}
    void Zoom(float) override {}
    void Home() override {}
};

TEST_F(PointerGestureTest, ADragOnTheWorldPansTheOfferedViewAndADragOnAListStillScrollsTheList) {
    WorldViewLog world;
    scene.SetService<WorldViewControl>(&world);

    GestureResult onWorld = DragAt(scene, {800, 600}, {700, 900});
    EXPECT_TRUE(onWorld.panned);
    EXPECT_EQ(world.grabs, 1);
    EXPECT_EQ(world.panned, Vec2(-100, 300)) << "the way to the threshold counts too";
    EXPECT_EQ(onWorld.Describe(), "drag panned the world by (-100, 300)");

    GestureResult onList = DragAt(scene, {300, 150}, {300, 50});
    EXPECT_EQ(onList.scrollView, "UI/List");
    EXPECT_FALSE(onList.panned);
    EXPECT_EQ(world.grabs, 1) << "a press on the interface leaves the world alone";
    EXPECT_EQ(world.panned, Vec2(-100, 300));

    // A view withdrawn during the drag is not asked again, and the drag says it moved nothing.
    PointerGesture finger(scene);
    finger.Press({800, 600});
    finger.Move({800, 700});
    const int pansBefore = world.pans;
    scene.SetService<WorldViewControl>(nullptr);
    finger.Move({800, 800});
    EXPECT_EQ(world.pans, pansBefore);
    EXPECT_FALSE(finger.Release({800, 800}).panned);
}

TEST(DoubleTapWatch, PairsTwoQuickNearbyTapsOnTheWorldOnly) {
    struct Case {
        const char* what;
        Vec2 second;
        double after;
        bool secondOnWorld;
        bool pairs;
    };
    const Case cases[] = {
        {"quick and near", {110, 100}, 0.2, true, true},
        {"too slow", {110, 100}, kDoubleTapSeconds + 0.05, true, false},
        {"too far apart", {100 + kDoubleTapPixels + 1, 100}, 0.2, true, false},
        {"the second on a widget", {110, 100}, 0.2, false, false},
    };
    for (const Case& c : cases) {
        DoubleTapWatch watch;
        EXPECT_FALSE(watch.Tap({100, 100}, 1.0, true)) << c.what;
        EXPECT_EQ(watch.Tap(c.second, 1.0 + c.after, c.secondOnWorld), c.pairs) << c.what;
    }
    DoubleTapWatch watch;
    watch.Tap({100, 100}, 1.0, true);
    EXPECT_TRUE(watch.Tap({100, 100}, 1.1, true));
    EXPECT_FALSE(watch.Tap({100, 100}, 1.2, true)) << "a third tap starts a new pair";
    DoubleTapWatch scaled;
    scaled.Tap({0, 0}, 1.0, true);
    EXPECT_TRUE(scaled.Tap({150, 0}, 1.1, true, 2.0f)) << "the distance scales with the screen";
}

}  // namespace
}  // namespace hl::testing
