/*
 * Checks how far a list scrolls, by direct calls, flings and the wheel, and where it stops.
 * Scrolling moves the content's anchored offset, and the tests mostly read the result back as the
 * content's edge in screen pixels. Flings need scene steps to move anything; a direct scroll acts
 * at once.
 */
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasSet.h"

namespace hl {
namespace {

// A 300 px tall list window whose content is 1000 px tall, anchored at the window's top.
class ScrollViewTest : public testing::UiFixture {
protected:
    ScrollViewTest() {
        GameObject* viewport = Box("List", {100, 100, 400, 300});
        GameObject* c = Box("Content", {0, 0, 400, 1000}, viewport);
        content = c->GetComponent<RectTransform>();
        scroll = viewport->AddComponent<ScrollView>();
        scroll->content = content;
    }

    // Starts at 100, the window's own top edge.
    float ContentTop() const { return content->GetScreenRect().y; }

    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
};

TEST_F(ScrollViewTest, ContentStopsAtBothEnds) {
    EXPECT_EQ(scroll->ScrollBy({0, 50}), Vec2(0, 0));  // already at the start
    EXPECT_EQ(scroll->ScrollBy({0, -200}), Vec2(0, -200));
    EXPECT_FLOAT_EQ(ContentTop(), -100);
    // The content overhangs the window by 1000 - 300 = 700 px. 200 are used, so 500 remain, and
    // the return value is the distance really moved.
    EXPECT_EQ(scroll->ScrollBy({0, -5000}), Vec2(0, -500));  // bottom edge meets the window's
    EXPECT_FLOAT_EQ(content->GetScreenRect().Max().y, 400);
    EXPECT_EQ(scroll->ScrollBy({80, 0}), Vec2(0, 0));  // not a horizontal list
}

TEST_F(ScrollViewTest, ScrollingWorksInPixelsOnAScaledCanvas) {
    canvas->scaleFactor = 2;
    canvas->SetScreenSize({2000, 2000});
    EXPECT_EQ(scroll->ScrollBy({0, -100}), Vec2(0, -100));
    // 100 pixels at a scale factor of 2 are 50 units.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, -50);  // canvas units
}

TEST_F(ScrollViewTest, StoppingAndResettingOpensTheListAtItsStart) {
    scroll->ScrollBy({0, -300});
    scroll->Fling({0, -2000});
    scroll->StopMovement();
    scroll->SetContentPosition({0, 0});
    EXPECT_EQ(scroll->Velocity(), Vec2(0, 0));
    // A step is needed here: leftover velocity would move the content only now.
    scene.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(ContentTop(), 100);
}

TEST_F(ScrollViewTest, AFlingSlowsDownAndEndsAtTheEdge) {
    scroll->Fling({0, -600});
    scene.Step(0.1f);
    const float afterOne = ContentTop();
    EXPECT_LT(afterOne, 100);
    EXPECT_LT(glm::length(scroll->Velocity()), 600);
    for (int i = 0; i < 200; ++i) scene.Step(0.1f);
    EXPECT_EQ(scroll->Velocity(), Vec2(0, 0));
    EXPECT_GE(content->GetScreenRect().Max().y, 400 - 1e-3f);

    // Without inertia a fling leaves no velocity behind.
    scroll->inertia = false;
    scroll->Fling({0, 600});
    EXPECT_EQ(scroll->Velocity(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, AWheelOverTheListScrollsIt) {
    EXPECT_TRUE(ScrollScreen(scene, {200, 200}, {0, -120}));
    EXPECT_FLOAT_EQ(ContentTop(), -20);
    EXPECT_FALSE(ScrollScreen(scene, {900, 900}, {0, -120}));  // outside the window
    EXPECT_FLOAT_EQ(ContentTop(), -20);
}

}  // namespace
}  // namespace hl
