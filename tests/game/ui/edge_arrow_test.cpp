// Where the arrow towards something off the screen stands and which way it points.
#include <gtest/gtest.h>

#include <string>

#include "game/ui/EdgeArrow.h"

namespace hl::game {
namespace {

// The room between a 160-pixel top bar and bottom buttons starting at 1640.
const ScreenRect kRoom{0, 160, 1080, 1480};
const Vec2 kArrow{120, 120};
constexpr float kMargin = 20;

// The heading counts eighths of a turn clockwise from up. The four flags name the room edges the
// arrow is expected to stand against, two of them in a corner.
struct ArrowCase {
    const char* name;
    Vec2 target;
    int heading;
    bool left, right, top, bottom;
};

class EdgeArrowPlacement : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(EdgeArrowPlacement, StandsOnTheEdgeTowardsTheTargetAndPointsThere) {
    const ArrowCase c = GetParam();
    const EdgeArrow arrow = PlaceEdgeArrow(kRoom, c.target, kArrow, kMargin);
    EXPECT_EQ(arrow.heading, c.heading);
    EXPECT_EQ(EdgeArrowSprite(arrow.heading).rfind("ui/site_arrow_", 0), 0u);
    EXPECT_EQ(arrow.left, c.left);
    EXPECT_EQ(arrow.right, c.right);
    EXPECT_EQ(arrow.top, c.top);
    EXPECT_EQ(arrow.bottom, c.bottom);
    // Whole inside the room, the margin kept.
    EXPECT_GE(arrow.centre.x - kArrow.x / 2, kRoom.x + kMargin - 0.01f);
    EXPECT_LE(arrow.centre.x + kArrow.x / 2, kRoom.Max().x - kMargin + 0.01f);
    EXPECT_GE(arrow.centre.y - kArrow.y / 2, kRoom.y + kMargin - 0.01f);
    EXPECT_LE(arrow.centre.y + kArrow.y / 2, kRoom.Max().y - kMargin + 0.01f);
    // On the line from the room's middle to the target, unless pushed into a corner.
    const Vec2 way = c.target - kRoom.Center();
    const Vec2 placed = arrow.centre - kRoom.Center();
    if (!((c.left || c.right) && (c.top || c.bottom))) {
        // The cross product is zero when both vectors lie on one line. Scaling the tolerance by
        // both lengths makes it a limit of 0.01 on the sine of the angle, whatever the distance.
        EXPECT_NEAR(way.x * placed.y - way.y * placed.x, 0.0f, 1e-2f * glm::length(way) * glm::length(placed));
    }
    // The cross product is also zero for an arrow on the opposite side, which the dot product
    // rules out.
    EXPECT_GT(glm::dot(way, placed), 0.0f);
}

// With half the arrow (60) and the margin (20) kept clear, the centre can lie in x 80 to 1000 and
// y 240 to 1560: 460 across and 660 down from the middle (540, 900). The corner target is (-4600,
// 6600) from there, ten times that reach both ways, so both edges are met at once.
INSTANTIATE_TEST_SUITE_P(
    Targets, EdgeArrowPlacement,
    ::testing::Values(ArrowCase{"farRight", {5000, 900}, 2, false, true, false, false},
                      ArrowCase{"farLeft", {-3000, 900}, 6, true, false, false, false},
                      ArrowCase{"underTheTopBar", {540, 80}, 0, false, false, true, false},
                      ArrowCase{"belowTheButtons", {560, 1800}, 4, false, false, false, true},
                      ArrowCase{"upAndRight", {3000, -1500}, 1, false, true, false, false},
                      ArrowCase{"downAndLeft", {-9000, 9000}, 5, true, false, false, false},
                      // Along the room's diagonal the arrow stands in the corner, against both edges.
                      ArrowCase{"intoTheBottomLeftCorner", {-4060, 7500}, 5, true, false, false, true},
                      ArrowCase{"justPastTheLeftEdge", {-10, 1000}, 6, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EdgeArrowHeading, CountsClockwiseFromUpTheScreenInEighths) {
    EXPECT_EQ(HeadingOf({0, -1}), 0);
    EXPECT_EQ(HeadingOf({1, -1}), 1);
    EXPECT_EQ(HeadingOf({1, 0}), 2);
    EXPECT_EQ(HeadingOf({1, 1}), 3);
    EXPECT_EQ(HeadingOf({0, 1}), 4);
    EXPECT_EQ(HeadingOf({-1, 1}), 5);
    EXPECT_EQ(HeadingOf({-1, 0}), 6);
    EXPECT_EQ(HeadingOf({-1, -1}), 7);
    // About 11 degrees above straight left, short of the 22.5 where the next eighth begins.
    EXPECT_EQ(HeadingOf({-1, -0.2f}), 6);  // nearest eighth
    // Without a direction the heading is 0.
    EXPECT_EQ(HeadingOf({0, 0}), 0);
    EXPECT_EQ(EdgeArrowSprite(3), "ui/site_arrow_south_east");
}

TEST(EdgeArrowScreen, TooSmallForTheArrowPutsItInTheMiddle) {
    // The arrow and two margins need 160 pixels and the room has 100, so no position keeps the
    // margin. The heading is still taken from the middle.
    const ScreenRect tiny{0, 0, 100, 100};
    const EdgeArrow arrow = PlaceEdgeArrow(tiny, {900, 50}, kArrow, kMargin);
    EXPECT_EQ(arrow.heading, 2);
    EXPECT_GE(arrow.centre.x, 0.0f);
    EXPECT_LE(arrow.centre.x, 100.0f);
}

TEST(EdgeArrowLabel, MovesOffTheArrowTowardsTheScreensMiddleAndStaysWhereItWasClear) {
    const EdgeArrow right = PlaceEdgeArrow(kRoom, {5000, 900}, kArrow, kMargin);
    // Centred on the arrow, the label has to move: left until its right edge is 10 pixels short of
    // the arrow's left edge, with y kept.
    const ScreenRect onIt{right.centre.x - 100, right.centre.y - 40, 200, 80};
    const ScreenRect moved = BesideArrow(onIt, right, kArrow, 10);
    EXPECT_NEAR(moved.Max().x, right.centre.x - kArrow.x / 2 - 10, 0.01f);
    EXPECT_EQ(moved.y, onIt.y);

    const EdgeArrow top = PlaceEdgeArrow(kRoom, {540, 80}, kArrow, kMargin);
    const ScreenRect overTop{top.centre.x - 100, top.centre.y - 40, 200, 80};
    EXPECT_NEAR(BesideArrow(overTop, top, kArrow, 10).y, top.centre.y + kArrow.y / 2 + 10, 0.01f);

    // This label ends at x 300, far from the arrow at the right edge, and comes back unchanged.
    const ScreenRect clear{100, 900, 200, 80};
    EXPECT_EQ(BesideArrow(clear, right, kArrow, 10), clear);
}

}  // namespace
}  // namespace hl::game
