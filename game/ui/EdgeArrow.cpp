#include "game/ui/EdgeArrow.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hl::game {
namespace {

constexpr float kTouch = 0.5f;  // pixels: closer than this to an edge counts as against it

}  // namespace

int HeadingOf(Vec2 direction) {
    if (direction.x == 0.0f && direction.y == 0.0f) return 0;
    // Clockwise from up the screen; y grows downwards.
    const float degrees = std::atan2(direction.x, -direction.y) * 180.0f / 3.14159265f;
    const int step = static_cast<int>(std::lround(degrees / 45.0f));
    return ((step % 8) + 8) % 8;
}

std::string EdgeArrowSprite(int heading) {
    static const std::array<const char*, 8> kCompass{"north", "north_east", "east", "south_east",
                                                     "south", "south_west", "west", "north_west"};
    return std::string("ui/site_arrow_") + kCompass[static_cast<std::size_t>(((heading % 8) + 8) % 8)];
}

EdgeArrow PlaceEdgeArrow(const ScreenRect& bounds, Vec2 target, Vec2 size, float margin) {
    // The arrow's middle may go anywhere in this rectangle; on a screen too small for it, the
    // bounds' middle.
    const Vec2 half = size * 0.5f + Vec2(margin, margin);
    const Vec2 lo = bounds.Min() + half;
    const Vec2 hi = glm::max(lo, bounds.Max() - half);
    const Vec2 middle = bounds.Center();
    const Vec2 way = target - middle;
    EdgeArrow arrow;
    arrow.heading = HeadingOf(way);
    // Along the line towards the target, as far as the rectangle reaches.
    const Vec2 reach = (hi - lo) * 0.5f;
    float t = 1e9f;
    if (std::abs(way.x) > 1e-6f) t = std::min(t, reach.x / std::abs(way.x));
    if (std::abs(way.y) > 1e-6f) t = std::min(t, reach.y / std::abs(way.y));
    if (t > 1e8f) t = 0;
    arrow.centre = glm::clamp(middle + way * t, lo, hi);
    arrow.left = arrow.centre.x - lo.x < kTouch;
    arrow.right = hi.x - arrow.centre.x < kTouch;
    arrow.top = arrow.centre.y - lo.y < kTouch;
    arrow.bottom = hi.y - arrow.centre.y < kTouch;
    return arrow;
}

ScreenRect BesideArrow(const ScreenRect& rect, const EdgeArrow& arrow, Vec2 arrowSize, float gap) {
    const ScreenRect a{arrow.centre.x - arrowSize.x * 0.5f, arrow.centre.y - arrowSize.y * 0.5f, arrowSize.x,
                       arrowSize.y};
    ScreenRect out = rect;
    if (Intersect(out, a).Empty()) return out;
    // Against a side edge the label moves across the screen; against the top or the bottom, along it.
    if (arrow.left) out.x = a.Max().x + gap;
    else if (arrow.right) out.x = a.x - gap - out.width;
    else if (arrow.top) out.y = a.Max().y + gap;
    else if (arrow.bottom) out.y = a.y - gap - out.height;
    return out;
}

}  // namespace hl::game
