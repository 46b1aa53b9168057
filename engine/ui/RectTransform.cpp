#include "engine/ui/RectTransform.h"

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
    out.origin = parent.origin + (pivotAt - size * pivot * scale) * parent.scale;
    out.scale = parent.scale * scale;
    out.size = size;
    return out;
}

RectLayout RectTransform::ParentLayout() const {
    for (Transform* t = transform().Parent(); t; t = t->Parent()) {
        GameObject& o = t->gameObject();
        if (const Canvas* canvas = o.GetComponent<Canvas>()) return canvas->RootLayout();
        if (const RectTransform* rect = o.GetComponent<RectTransform>()) return rect->Layout();
    }
    return RectLayout{};
}

RectLayout RectTransform::Layout() const {
    if (const Canvas* canvas = gameObject().GetComponent<Canvas>()) return canvas->RootLayout();
    return LayoutIn(ParentLayout());
}

Vec2 RectTransform::ScreenPosition() const {
    const RectLayout l = Layout();
    return l.origin + l.size * pivot * l.scale;
}

void RectTransform::SetScreenPosition(Vec2 screenPoint) {
    if (gameObject().GetComponent<Canvas>()) return;  // the canvas is the screen
    const RectLayout parent = ParentLayout();
    const Vec2 boxMin = anchorMin * parent.size;
    const Vec2 boxMax = anchorMax * parent.size;
    const Vec2 anchorAt = boxMin + (boxMax - boxMin) * pivot;
    for (int axis = 0; axis < 2; ++axis) {
        if (parent.scale[axis] == 0.0f) continue;
        anchoredPosition[axis] = (screenPoint[axis] - parent.origin[axis]) / parent.scale[axis] - anchorAt[axis];
    }
}

}  // namespace hl
