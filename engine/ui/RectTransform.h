#pragma once
// RectTransform: places a widget's rectangle inside its parent's rectangle.
//
// Coordinates follow ScreenRect.h: y down, (0, 0) = top-left. All lengths are in canvas units,
// which become screen pixels through the canvas scale factor and every ancestor's local scale.
//
//   anchorMin, anchorMax   corners of the anchor box, as fractions of the parent rectangle
//   pivot                  the point of this rectangle (fractions of its own size) that is placed,
//                          and about which its scale applies
//   anchoredPosition       offset of the pivot from its anchor point (the anchor box
//                          interpolated by the pivot)
//   sizeDelta              size minus the anchor box size (the plain size when both anchors meet)
//   local scale            the x and y of the object's Transform local scale; it scales this
//                          rectangle about its pivot and, with it, all of its children
//
// The chain ends at the nearest ancestor (or this object) holding a Canvas, whose rectangle is the
// whole screen. Objects without a RectTransform between two rect objects are transparent: their
// children lay out in the nearest rect ancestor. A rect with no Canvas above it measures from an
// empty parent at the origin. Rotation is not applied to rectangles.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ScreenRect.h"

namespace hl {

// Where a rectangle's local units land on screen: a local point p (canvas units, from the
// rectangle's top-left corner, before scale) is at origin + p * scale in screen pixels.
struct RectLayout {
    Vec2 origin{0, 0};  // screen pixels of the local top-left corner
    Vec2 scale{1, 1};   // screen pixels per local unit (canvas factor times every local scale)
    Vec2 size{0, 0};    // unscaled size in local units

    ScreenRect Rect() const { return ScreenRect::FromCorners(origin, origin + size * scale); }
};

// The least move (pixels) that brings `rect` within `bounds` shrunk by `margin` on every side; along
// an axis where it is larger than that room, the move that centres it there.
Vec2 ShiftWithin(const ScreenRect& rect, const ScreenRect& bounds, float margin = 0.0f);

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    // The Transform's local scale, x and y.
    Vec2 LocalScale() const;

    // This rectangle's layout given the layout of the rectangle it sits in.
    RectLayout LayoutIn(const RectLayout& parent) const;
    // The layout this rectangle sits in: its canvas or its nearest rect ancestor.
    RectLayout ParentLayout() const;
    // This rectangle's own layout (the screen, if this object holds a Canvas).
    RectLayout Layout() const;
    // The same, given ParentLayout(): for a caller that places one rectangle several times a
    // frame, as markers do, with the walk up to the canvas done once.
    RectLayout Layout(const RectLayout& parent) const;

    // Screen rectangle in pixels, after every scale on the way up.
    ScreenRect GetScreenRect() const { return Layout().Rect(); }
    // Screen position of the pivot, in pixels.
    Vec2 ScreenPosition() const;
    // Moves the rectangle so that its pivot lands on `screenPoint` (pixels), by changing
    // anchoredPosition; anchors, size and scale stay. This is how markers follow a world point
    // projected to the screen. An axis whose parent scale is zero cannot be placed and is left.
    void SetScreenPosition(Vec2 screenPoint);
    // ScreenPosition and SetScreenPosition given ParentLayout(), which moving this rectangle leaves as it is.
    Vec2 ScreenPosition(const RectLayout& parent) const;
    void SetScreenPosition(Vec2 screenPoint, const RectLayout& parent);
    // Moves the rectangle (as SetScreenPosition does) the least it takes to lie within `bounds`
    // shrunk by `margin` pixels on every side (see ShiftWithin). For markers that follow a world
    // point near the screen's edge.
    void KeepWithin(const ScreenRect& bounds, float margin = 0.0f);
    // Size in canvas units of the laid-out rectangle before its own scale.
    Vec2 RectSize() const { return Layout().size; }
};

}  // namespace hl
