/*
 * Turns anchors, pivot, offset and size into screen pixels and back. Layouts are computed on
 * demand: Layout climbs through ParentLayout to a canvas, and LayoutIn applies one level on the
 * way back down. Nothing is cached, so each call sees the current fields and repeats the climb
 * unless the caller passes the parent layout in. SetScreenPosition inverts the pivot part of
 * LayoutIn, and KeepWithin builds on both directions.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace hl {

Vec2 RectTransform::LocalScale() const {
    Vec3 s = transform().LocalScale();
    return {s.x, s.y};
}

RectLayout RectTransform::LayoutIn(const RectLayout& parent) const {
    const Vec2 boxMin = anchorMin * parent.size;
    const Vec2 boxMax = anchorMax * parent.size;
    const Vec2 size = (boxMax - boxMin) + sizeDelta;
    // Pivot position in the parent's local units; scaling about it leaves it in place.
    const Vec2 pivotAt = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    const Vec2 scale = LocalScale();
    RectLayout out;
    // Steps back from the pivot by the scaled size, then converts to pixels. With parent origin 0,
    // parent scale 2, pivotAt 50, size 100, pivot 0.5 and local scale 0.5, the origin is (50 - 25)
    // * 2 = 50, and the pivot still lands at 100.
    out.origin = parent.origin + (pivotAt - size * pivot * scale) * parent.scale;
    out.scale = parent.scale * scale;
    out.size = size;
    return out;
}

RectLayout RectTransform::ParentLayout() const {
    for (Transform* t = transform().Parent(); t; t = t->Parent()) {
        GameObject& o = t->gameObject();
        // Tested before RectTransform, since an object holding both counts as the screen.
        if (const Canvas* canvas = o.GetComponent<Canvas>()) return canvas->RootLayout();
        if (const RectTransform* rect = o.GetComponent<RectTransform>()) return rect->Layout();
    }
    // Size zero makes the anchors contribute nothing, and scale one makes units equal pixels.
    return RectLayout{};
}

RectLayout RectTransform::Layout() const {
    if (const Canvas* canvas = gameObject().GetComponent<Canvas>()) return canvas->RootLayout();
    return LayoutIn(ParentLayout());
}

RectLayout RectTransform::Layout(const RectLayout& parent) const {
    if (const Canvas* canvas = gameObject().GetComponent<Canvas>()) return canvas->RootLayout();
    return LayoutIn(parent);
}

Vec2 RectTransform::ScreenPosition() const {
    const RectLayout l = Layout();
    return l.origin + l.size * pivot * l.scale;
}

Vec2 RectTransform::ScreenPosition(const RectLayout& parent) const {
    const RectLayout l = Layout(parent);
    return l.origin + l.size * pivot * l.scale;
}

void RectTransform::SetScreenPosition(Vec2 screenPoint) {
    if (gameObject().GetComponent<Canvas>()) return;  // the canvas is the screen
    SetScreenPosition(screenPoint, ParentLayout());
}

void RectTransform::SetScreenPosition(Vec2 screenPoint, const RectLayout& parent) {
    if (gameObject().GetComponent<Canvas>()) return;  // the canvas is the screen
    const Vec2 boxMin = anchorMin * parent.size;
    const Vec2 boxMax = anchorMax * parent.size;
    const Vec2 anchorAt = boxMin + (boxMax - boxMin) * pivot;
    for (int axis = 0; axis < 2; ++axis) {
        // Guards the division below; the other axis is still placed.
        if (parent.scale[axis] == 0.0f) continue;
        // The rectangle's own scale is absent because scaling about the pivot never moves it.
        anchoredPosition[axis] = (screenPoint[axis] - parent.origin[axis]) / parent.scale[axis] - anchorAt[axis];
    }
}

Vec2 ShiftWithin(const ScreenRect& rect, const ScreenRect& bounds, float margin) {
    auto shift = [](float lo, float size, float roomLo, float roomSize) {
        // Must come first: an oversized rectangle could satisfy either edge test below.
        if (size >= roomSize) return roomLo + (roomSize - size) * 0.5f - lo;
        if (lo < roomLo) return roomLo - lo;
        // For example, a room from 10 to 90 and a rectangle from 85 to 105 give -15.
        if (lo + size > roomLo + roomSize) return roomLo + roomSize - (lo + size);
        return 0.0f;
    };
    const float roomW = std::max(bounds.width - 2 * margin, 0.0f);
    const float roomH = std::max(bounds.height - 2 * margin, 0.0f);
    return {shift(rect.x, rect.width, bounds.x + margin, roomW), shift(rect.y, rect.height, bounds.y + margin, roomH)};
}

void RectTransform::KeepWithin(const ScreenRect& bounds, float margin) {
    const Vec2 delta = ShiftWithin(GetScreenRect(), bounds, margin);
    // Size and scale stay fixed, so shifting the pivot by delta shifts every edge equally.
    if (delta.x != 0.0f || delta.y != 0.0f) SetScreenPosition(ScreenPosition() + delta);
}

}  // namespace hl
