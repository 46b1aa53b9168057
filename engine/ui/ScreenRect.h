#pragma once
// Screen coordinates used by every widget, the hit-test and the overlay:
//
//   pixels of the window (or of the simulated screen when headless),
//   origin at the TOP-LEFT corner, x to the right, y DOWN.
//
// Anchors and pivots follow the same orientation: (0, 0) is the top-left corner of the parent
// rectangle, (1, 1) its bottom-right. A world-to-screen projection must hand over points in this
// convention (see ScreenPointFromNdc).
#include <algorithm>

#include "engine/core/Math.h"

namespace hl {

// Axis-aligned rectangle in screen pixels. Width and height are never negative once normalised.
struct ScreenRect {
    float x = 0;  // left edge
    float y = 0;  // top edge
    float width = 0;
    float height = 0;

    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("y", y);
        v("width", width);
        v("height", height);
    }

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Empty() const { return !(width > 0 && height > 0); }

    // Left and top edges inside, right and bottom edges outside, so two rectangles that share an
    // edge never both claim a tap on it. An empty rectangle contains nothing.
    bool Contains(Vec2 p) const { return !Empty() && p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }

    bool operator==(const ScreenRect&) const = default;

    static ScreenRect FromCorners(Vec2 a, Vec2 b) {
        Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

// Overlap of two rectangles; empty (zero size) when they do not meet.
inline ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    Vec2 lo = glm::max(a.Min(), b.Min());
    Vec2 hi = glm::min(a.Max(), b.Max());
    if (hi.x <= lo.x || hi.y <= lo.y) return {lo.x, lo.y, 0, 0};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Normalised device coordinates (x, y in -1..1, y UP, as a camera projection produces them) to
// screen pixels in the convention above.
inline Vec2 ScreenPointFromNdc(Vec2 ndc, Vec2 screenSize) {
    return {(ndc.x + 1.0f) * 0.5f * screenSize.x, (1.0f - ndc.y) * 0.5f * screenSize.y};
}

}  // namespace hl
