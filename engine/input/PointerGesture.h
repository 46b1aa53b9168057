#pragma once
// One finger on the screen: press, move, release. A pointer released no farther than
// `dragThreshold` pixels from where it went down (at every moment in between) is a tap at the
// press point, routed by TapAt. One that went farther is a drag and never a tap: it scrolls the
// scroll view it was pressed on, the content following the finger, and clicks nothing.
//
// The scroll view is the nearest enabled ScrollView on the object the press hit or above it
// (within its canvas), so a view covered by a panel scrolls nothing. A press outside the
// interface drags the world instead, through the scene's WorldViewControl when one is offered
// (the view follows the finger); without one it moves nothing.
// Pressing stops a view's fling. Releasing does not fling: the gesture keeps no clock.
// Screen pixels throughout (top-left origin, y down). Main thread only.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/TapRouting.h"

namespace hl {

class ScrollView;

// About a finger's width of wobble on a phone, in pixels of the 1080-wide reference screen.
inline constexpr float kDragThreshold = 24.0f;

struct GestureResult {
    bool tapped = false;  // stayed within the threshold: `tap` says where the tap went
    TapResult tap;
    std::string scrollView;  // a drag: path of the scroll view it moved; empty if none
    Vec2 scrolled{0, 0};     // a drag: how far that view's content moved, pixels
    bool panned = false;     // a drag that moved the world's view (by `scrolled`, pixels)
    std::string reason;      // a drag that scrolled nothing: why

    // "tap: <TapResult::Describe()>", "drag scrolled <path> by (dx, dy)", "drag panned the world by
    // (dx, dy)" or "drag: ... why not".
    std::string Describe() const;
};

class PointerGesture {
public:
    explicit PointerGesture(Scene& scene, float dragThreshold = kDragThreshold, const Camera* camera = nullptr);

    void Press(Vec2 screenPoint);
    // Ignored while not pressed.
    void Move(Vec2 screenPoint);
    // Ends the gesture (a release without a press reports a tap of nothing).
    GestureResult Release(Vec2 screenPoint);

    bool Pressed() const { return pressed_; }
    bool Dragging() const { return dragging_; }

private:
    Scene& scene_;
    float threshold_;
    const Camera* camera_;
    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 pressPoint_{0, 0};
    Vec2 lastPoint_{0, 0};
    Ref<ScrollView> view_;
    std::string viewPath_;
    std::string noViewReason_;
    Vec2 scrolled_{0, 0};
    bool onWorld_ = false;  // pressed outside the interface with a world view control offered
};

// A whole drag at once: press at `from`, move there in `steps` even steps, release at `to`.
GestureResult DragAt(Scene& scene, Vec2 from, Vec2 to, int steps = 8, float dragThreshold = kDragThreshold);

}  // namespace hl
