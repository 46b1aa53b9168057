/*
 * Checks how a RectTransform turns anchors, pivot, offset and size into a pixel rectangle, with
 * the origin at the top left and y growing downwards. Most tests hang rectangles on the fixture's
 * 1000 x 1000 canvas and read back the result, which builds up from the canvas through each
 * parent's position and scale. Others go the opposite way: they give a screen point, let the
 * rectangle work out its own offset, and then check where it ended or push it back inside given
 * bounds. The last tests cover the plain screen geometry and need no scene.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"

namespace hl {
namespace {

using RectTransformTest = testing::UiFixture;

// A thousandth of a pixel of slack absorbs the float rounding that scales and anchors bring in.
void ExpectRect(const ScreenRect& got, const ScreenRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

struct PlacementCase {
    const char* what;
    // The size is the parent's size times (anchorMax - anchorMin), plus sizeDelta. The pivot lies
    // at the anchor point plus anchoredPosition, and the corner is the pivot minus pivot * size.
    // For the bottom-right case x is 1000 - 10 - 50 = 940 and y is 1000 - 20 - 60 = 920. When
    // stretched, sizeDelta is a difference from the parent, so -20 gives a width of 980.
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    ScreenRect expected;  // inside a 1000 x 1000 canvas at scale 1
};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangleInItsParent) {
    const PlacementCase cases[] = {
        {"centred by default", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {450, 450, 100, 100}},
        {"top-left corner, y grows down", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20, 50, 60}},
        {"bottom-right corner, pulled in", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {50, 60}, {940, 920, 50, 60}},
        {"stretched with a margin", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {10, 20, 980, 960}},
        {"top band stretched across", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 100}, {0, 5, 1000, 100}},
        {"pivot off-centre moves the box, not the anchor", {.5f, .5f}, {.5f, .5f}, {1, 0}, {0, 0}, {100, 40}, {400, 500, 100, 40}},
    };
    for (const auto& c : cases) {
        // ExpectRect reports failures at its own lines, so the trace is what tells which case went
        // wrong.
        SCOPED_TRACE(c.what);
        auto* rt = scene.CreateObject(c.what, canvasObject)->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        ExpectRect(rt->GetScreenRect(), c.expected);
    }
}

TEST_F(RectTransformTest, ScaleActsAboutThePivotAndCarriesDownToChildren) {
    GameObject* panel = Box("Panel", {100, 100, 400, 400});
    // The pivot of a Box is its top-left corner, so halving the scale keeps (100, 100) in place
    // and pulls in only the right and bottom edges.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(panel->GetComponent<RectTransform>()->GetScreenRect(), {100, 100, 200, 200});

    // Anchored to the panel's bottom-right in the panel's own (unscaled) units.
    auto* child = scene.CreateObject("Child", panel)->AddComponent<RectTransform>();
    // The panel's bottom-right corner is on screen at 100 + 400 * 0.5 = 300. The child's 100 units
    // shrink to 50 pixels there, so its corner is at 250.
    child->anchorMin = child->anchorMax = child->pivot = {1, 1};
    child->sizeDelta = {100, 100};
    ExpectRect(child->GetScreenRect(), {250, 250, 50, 50});

    // A centred pivot keeps the centre in place while the child doubles.
    auto* centred = scene.CreateObject("Centred", canvasObject)->AddComponent<RectTransform>();
    // Anchors and pivot keep their centred defaults, so the middle stays at (500, 500). 100 x 50
    // doubled is 200 x 100, which puts the corner at (400, 450).
    centred->sizeDelta = {100, 50};
    centred->transform().SetLocalScale({2, 2, 1});
    ExpectRect(centred->GetScreenRect(), {400, 450, 200, 100});
}

TEST_F(RectTransformTest, ThreeLevelsDeepAddUpOffsetsAndScales) {
    GameObject* a = Box("A", {100, 0, 800, 800});
    a->transform().SetLocalScale({0.5f, 0.5f, 1});
    // Offsets and sizes are in the parent's own units. By the time C is reached the two halvings
    // have multiplied to 0.25, which turns its 100 x 100 into 25 x 25.
    GameObject* b = Box("B", {200, 200, 400, 400}, a);
    b->transform().SetLocalScale({0.5f, 0.5f, 1});
    GameObject* c = Box("C", {40, 80, 100, 100}, b);
    // B's corner: 100 + 200 * .5 = 200; C's corner: 200 + 40 * .25 = 210, 100 + 80 * .25 = 120.
    ExpectRect(c->GetComponent<RectTransform>()->GetScreenRect(), {210, 120, 25, 25});
}

TEST_F(RectTransformTest, ObjectsWithoutARectPassLayoutThrough) {
    GameObject* panel = Box("Panel", {100, 200, 300, 300});
    // The leaf must take the panel, its nearest ancestor with a rectangle, as its parent: 100 + 10
    // and 200 + 10. Falling back to the canvas would put it at (10, 10).
    GameObject* group = scene.CreateObject("Group", panel);  // a plain object, no rect
    GameObject* leaf = Box("Leaf", {10, 10, 20, 20}, group);
    ExpectRect(leaf->GetComponent<RectTransform>()->GetScreenRect(), {110, 210, 20, 20});
}

TEST_F(RectTransformTest, AZeroScaledParentCollapsesItsChildrenWithoutNaN) {
    // The settings window closes by scaling to zero; what is inside must not become NaN.
    GameObject* window = Box("Window", {100, 100, 400, 400});
    window->transform().SetLocalScale({0, 0, 0});
    auto* inner = scene.CreateObject("Inner", window)->AddComponent<RectTransform>();
    inner->anchorMin = {0, 0};
    inner->anchorMax = {1, 1};
    inner->sizeDelta = {0, 0};
    const ScreenRect r = inner->GetScreenRect();
    // Comparisons with NaN come out false, so a check on size alone could miss a NaN in the
    // position. That is why the four fields are tested one by one before Empty.
    EXPECT_FALSE(std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.width) || std::isnan(r.height));
    EXPECT_TRUE(r.Empty());
}

TEST_F(RectTransformTest, CanvasScaleFactorFollowsTheReferenceResolution) {
    canvas->referenceResolution = {1080, 1920};
    struct {
        Vec2 screen;
        float match;
        // At 2160 x 1920 the width asks for 2160 / 1080 = 2 and the height for 1920 / 1920 = 1.
        // Halfway between them is the geometric mean, the square root of 2, and not the average
        // 1.5.
        float factor;
    } cases[] = {
        {{540, 960}, 0.5f, 0.5f},    // same aspect: every blend agrees
        {{2160, 1920}, 0.0f, 2.0f},  // by width
        {{2160, 1920}, 1.0f, 1.0f},  // by height
        {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        canvas->SetScreenSize(c.screen);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.factor, 1e-4f);
    }
    // Authored in reference units, laid out in pixels.
    canvas->SetScreenSize({540, 960});
    // The factor is 0.5 on both axes here, so the blend left over from the last case has no effect
    // and the authored numbers are simply halved.
    GameObject* box = Box("Box", {100, 200, 300, 400});
    ExpectRect(box->GetComponent<RectTransform>()->GetScreenRect(), {50, 100, 150, 200});
    auto* stretched = scene.CreateObject("Full", canvasObject)->AddComponent<RectTransform>();
    stretched->anchorMin = {0, 0};
    stretched->anchorMax = {1, 1};
    stretched->sizeDelta = {0, 0};
    ExpectRect(stretched->GetScreenRect(), {0, 0, 540, 960});

    // Without a reference resolution there is nothing to follow, and the factor set by hand
    // applies.
    canvas->referenceResolution = {0, 0};
    canvas->scaleFactor = 3;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 3);
}

TEST_F(RectTransformTest, SetScreenPositionPutsThePivotOnThePoint) {
    // A marker inside an offset, scaled container, placed from a projected world point.
    GameObject* holder = Box("Holder", {100, 50, 600, 600});
    // Unequal scales on the two axes would expose an x and y mix-up.
    holder->transform().SetLocalScale({0.5f, 0.25f, 1});
    struct {
        Vec2 anchorMin, anchorMax, pivot;
    } cases[] = {
        {{0, 0}, {0, 0}, {.5f, 1}},
        {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}},
        {{0, 0}, {1, 1}, {0, 0}},
    };
    for (const auto& c : cases) {
        auto* marker = scene.CreateObject("Marker", holder)->AddComponent<RectTransform>();
        marker->anchorMin = c.anchorMin;
        marker->anchorMax = c.anchorMax;
        marker->pivot = c.pivot;
        marker->sizeDelta = {80, 40};
        marker->transform().SetLocalScale({2, 2, 1});
        // Works back from the screen to the offset. In the first case the anchor is the holder's
        // corner at (100, 50), so anchoredPosition becomes (333 - 100) / 0.5 = 466 and (777 - 50)
        // / 0.25 = 2908. The marker's own scale does not enter, since it acts about the pivot.
        marker->SetScreenPosition({333, 777});
        const Vec2 at = marker->ScreenPosition();
        EXPECT_NEAR(at.x, 333, 1e-3f);
        EXPECT_NEAR(at.y, 777, 1e-3f);
        // Placing may change only the offset, and a stretched marker must keep its size too.
        EXPECT_EQ(marker->sizeDelta, Vec2(80, 40));
    }
}

TEST_F(RectTransformTest, PlacingWithTheParentLayoutInHandMatchesBitForBit) {
    // Markers hand the layout they sit in to every move and read; the taps hit-test where they
    // end, so it must be where the plain calls put them, not merely near it.
    GameObject* holder = Box("Holder", {100.3f, 50.7f, 600, 600});
    // Factors like these have no exact float form, so doing the arithmetic in another order would
    // show in the last bits.
    holder->transform().SetLocalScale({0.37f, 0.61f, 1});
    auto* plain = scene.CreateObject("Plain", holder)->AddComponent<RectTransform>();
    auto* handed = scene.CreateObject("Handed", holder)->AddComponent<RectTransform>();
    for (RectTransform* r : {plain, handed}) {
        r->anchorMin = {0.1f, 0.2f};
        r->anchorMax = {0.7f, 0.3f};
        r->pivot = {0.3f, 0.9f};
        r->sizeDelta = {81.3f, 40.1f};
        r->transform().SetLocalScale({1.7f, 2.3f, 1});
    }
    // Read once and reused for the three points. That holds because the holder does not move in
    // between; after a change to the holder it would have to be read again.
    const RectLayout parent = handed->ParentLayout();
    for (const Vec2 point : {Vec2(333.3f, 777.7f), Vec2(-12.9f, 1e4f), Vec2(0.1f, 0.0f)}) {
        plain->SetScreenPosition(point);
        handed->SetScreenPosition(point, parent);
        // Exact equality on purpose: a tolerance would hide the very difference this test looks
        // for.
        EXPECT_EQ(handed->anchoredPosition, plain->anchoredPosition);
        EXPECT_EQ(handed->ScreenPosition(parent), plain->ScreenPosition());
        EXPECT_EQ(handed->Layout(parent).origin, plain->Layout().origin);
    }
    // The canvas is the screen whatever layout it is handed, and is never moved.
    auto* root = canvasObject->GetComponent<RectTransform>();
    const Vec2 before = root->anchoredPosition;
    // The layout handed in is the holder's, which is not the canvas's parent at all, so any use of
    // it would show in the checks below.
    root->SetScreenPosition({5, 5}, parent);
    EXPECT_EQ(root->anchoredPosition, before);
    EXPECT_EQ(root->Layout(parent).Rect().Size(), root->Layout().Rect().Size());
    EXPECT_EQ(root->ScreenPosition(parent), root->ScreenPosition());
}

TEST_F(RectTransformTest, KeepWithinMovesAnEdgeMarkerTheLeastItTakes) {
    // A 200x100 pixel bubble (100x50 scaled by 2) placed by its pivot, then kept inside a
    // 1000x800 screen with a 10 px margin.
    GameObject* holder = Box("Holder", {0, 0, 1000, 800});
    auto* bubble = scene.CreateObject("Bubble", holder)->AddComponent<RectTransform>();
    bubble->anchorMin = bubble->anchorMax = {0, 0};
    // The pivot is the middle of the bottom edge, so the bubble sits above its point: a pivot at
    // (500, 400) puts the corner at (500 - 100, 400 - 100).
    bubble->pivot = {0.5f, 1};
    bubble->sizeDelta = {100, 50};
    bubble->transform().SetLocalScale({2, 2, 1});
    struct {
        Vec2 pivotAt;
        ScreenRect want;
    } cases[] = {
        {{500, 400}, {400, 300, 200, 100}},   // inside: stays
        {{30, 400}, {10, 300, 200, 100}},     // off the left edge
        {{995, 400}, {790, 300, 200, 100}},   // off the right edge
        {{500, 40}, {400, 10, 200, 100}},     // above the top
        {{-300, 2000}, {10, 690, 200, 100}},  // far off a corner
    };
    for (const auto& c : cases) {
        // Placing the bubble anew for each case wipes out the shift KeepWithin made in the one
        // before.
        bubble->SetScreenPosition(c.pivotAt);
        // With the margin, the corner may lie from 10 to 1000 - 10 - 200 = 790 across and from 10
        // to 800 - 10 - 100 = 690 down. A pivot at x = 995 would put it at 895, so it is pulled
        // back to 790.
        bubble->KeepWithin({0, 0, 1000, 800}, 10);
        ScreenRect r = bubble->GetScreenRect();
        EXPECT_NEAR(r.x, c.want.x, 1e-3f) << c.pivotAt.x << "," << c.pivotAt.y;
        EXPECT_NEAR(r.y, c.want.y, 1e-3f) << c.pivotAt.x << "," << c.pivotAt.y;
    }
    // Wider than the room: centred on it.
    bubble->transform().SetLocalScale({12, 2, 1});
    bubble->SetScreenPosition({100, 400});
    bubble->KeepWithin({0, 0, 1000, 800}, 10);
    EXPECT_NEAR(bubble->GetScreenRect().Center().x, 500, 1e-3f);
}

TEST(ScreenSpace, NdcMapsToTopLeftPixels) {
    const Vec2 screen{800, 600};
    // NDC has y growing upwards and pixels have it growing downwards, so y is flipped: (1 - y) / 2
    // * height, against (x + 1) / 2 * width.
    EXPECT_EQ(ScreenPointFromNdc({-1, 1}, screen), Vec2(0, 0));      // top-left
    EXPECT_EQ(ScreenPointFromNdc({1, -1}, screen), Vec2(800, 600));  // bottom-right
    EXPECT_EQ(ScreenPointFromNdc({0, 0}, screen), Vec2(400, 300));
}

TEST(ScreenSpace, RectanglesSharingAnEdgeNeverBothContainIt) {
    // A rectangle owns its left edge but not its right, so a point at x = 10 hits exactly one of
    // these two.
    const ScreenRect left{0, 0, 10, 10}, right{10, 0, 10, 10};
    EXPECT_TRUE(left.Contains({9.99f, 5}));
    EXPECT_FALSE(left.Contains({10, 5}));
    EXPECT_TRUE(right.Contains({10, 5}));
    // The point lies on the left edge and within the height, yet a rectangle without width
    // contains nothing.
    EXPECT_FALSE((ScreenRect{5, 5, 0, 10}).Contains({5, 6}));
    EXPECT_TRUE(Intersect(left, right).Empty());
}

}  // namespace
}  // namespace hl
