/*
 * Moves the content in screen pixels, within limits worked out afresh from both screen rectangles
 * on each call. Fling stores a velocity; OnUpdate passes it through ScrollBy, compares the move
 * made with the one wanted, and then decays it.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace hl {

void ScrollView::Fling(Vec2 velocity) {
    velocity_ = inertia ? velocity : Vec2{0, 0};
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
}

Vec2 ScrollView::ScrollBy(Vec2 screenDelta) {
    RectTransform* c = content.Get();
    const RectTransform* viewport = gameObject().GetComponent<RectTransform>();
    if (!c || !viewport) return {0, 0};
    const ScreenRect view = viewport->GetScreenRect();
    const ScreenRect rect = c->GetScreenRect();
    const Vec2 parentScale = c->ParentLayout().scale;
    const bool axisOn[2] = {horizontal, vertical};
    Vec2 applied{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axisOn[axis] || parentScale[axis] == 0.0f) continue;
        const float viewMin = view.Min()[axis], viewSize = view.Size()[axis];
        const float edge = rect.Min()[axis], size = rect.Size()[axis];
        if (size <= viewSize) continue;
        // A content authored outside its bounds may still move back towards them.
        const float lo = std::min(viewMin + viewSize - size, edge);
        // A view of 0..100 and content 300 long let the leading edge range from -200 to 0.
        // Including the current edge in both limits avoids a sudden jump when it starts outside
        // them.
        const float hi = std::max(viewMin, edge);
        applied[axis] = std::clamp(edge + screenDelta[axis], lo, hi) - edge;
        // The move is in pixels but anchoredPosition is in the parent's units: 30 pixels at scale
        // 2 add 15.
        c->anchoredPosition[axis] += applied[axis] / parentScale[axis];
    }
    return applied;
}

Vec2 ScrollView::ContentPosition() const {
    const RectTransform* c = content.Get();
    return c ? c->anchoredPosition : Vec2{0, 0};
}

void ScrollView::SetContentPosition(Vec2 anchoredPosition) {
    if (RectTransform* c = content.Get()) c->anchoredPosition = anchoredPosition;
}

void ScrollView::OnUpdate() {
    if (velocity_ == Vec2{0, 0}) return;
    const float dt = scene().time().unscaledDeltaTime;
    const Vec2 wanted = velocity_ * dt;
    const Vec2 moved = ScrollBy(wanted);
    // Each axis stops on its own, so a diagonal fling keeps sliding along the edge it hit.
    for (int axis = 0; axis < 2; ++axis)
        if (std::abs(moved[axis] - wanted[axis]) > 1e-4f) velocity_[axis] = 0;  // ran into an edge
    // Raising the rate to the power dt makes the decay independent of frame rate: 0.135 leaves
    // about 0.37 after half a second. The cut-off below ends the long tail.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    if (glm::length(velocity_) < 1.0f) velocity_ = {0, 0};
}

}  // namespace hl
