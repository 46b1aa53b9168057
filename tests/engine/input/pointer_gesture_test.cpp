// A finger that moves is a drag: it scrolls the list it was pressed on and clicks nothing; one that
// stays within the threshold is a tap where it went down.
#include "engine/input/PointerGesture.h"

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

}  // namespace
}  // namespace hl::testing
