/*
 * Turns a press, its moves and its release into one tap or one drag. Press chooses the target
 * once, a scroll view or the world, and later moves go there wherever the finger wanders. Release
 * feeds its own point through Move before deciding, then either routes a tap through TapAt or
 * reports the distance gathered in scrolled_.
 */
#include "engine/input/PointerGesture.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/WorldViewControl.h"
#include "engine/ui/CanvasSet.h"
#include "engine/ui/ScrollView.h"

namespace hl {
namespace {

ScrollView* ScrollViewAbove(GameObject& top) {
    for (Transform* t = &top.transform(); t; t = t->Parent()) {
        GameObject& o = t->gameObject();
        for (auto& c : o.Components())
            if (auto* v = dynamic_cast<ScrollView*>(c.get()); v && v->Enabled()) return v;
        // Tested after the components, so a scroll view on the canvas object itself still counts.
        if (o.GetComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

std::string GestureResult::Describe() const {
    if (tapped) return "tap: " + tap.Describe();
    char by[64];
    std::snprintf(by, sizeof by, " by (%.0f, %.0f)", scrolled.x, scrolled.y);
    // A pan leaves scrollView empty, so it has to be recognised before the check below.
    if (panned) return std::string("drag panned the world") + by;
    if (scrollView.empty()) return "drag: " + reason;
    return "drag scrolled " + scrollView + by;
}

PointerGesture::PointerGesture(Scene& scene, float dragThreshold, const Camera* camera)
    : scene_(scene), threshold_(std::max(0.0f, dragThreshold)), camera_(camera) {}

void PointerGesture::Press(Vec2 p) {
    pressed_ = true;
    dragging_ = false;
    pressPoint_ = lastPoint_ = p;
    scrolled_ = {0, 0};
    view_ = nullptr;
    viewPath_.clear();
    onWorld_ = false;
    const UiHit hit = HitTestScreen(scene_, p);
    if (!hit) {
        noViewReason_ = "no scroll view under the press: it landed outside the interface";
        if (WorldViewControl* world = scene_.GetService<WorldViewControl>()) {
            world->Grab();
            onWorld_ = true;
        }
        return;
    }
    ScrollView* view = ScrollViewAbove(*hit.object);
    if (!view) {
        noViewReason_ = "no scroll view under the press: it landed on " + hit.object->Path();
        return;
    }
    view->StopMovement();
    view_ = view;
    // Kept as text so that Release can still tell a view that vanished from one that was never
    // there.
    viewPath_ = view->gameObject().Path();
}

void PointerGesture::Move(Vec2 p) {
    if (!pressed_) return;
    // Measured from the press point and latched: with a threshold of 24, exactly 24 pixels is
    // still a tap, while 25 makes a drag that coming back does not undo.
    if (!dragging_ && glm::length(p - pressPoint_) > threshold_) {
        dragging_ = true;
        lastPoint_ = pressPoint_;  // the way to the threshold counts too
    }
    if (!dragging_) return;
    if (ScrollView* view = view_.Get()) {
        scrolled_ += view->ScrollBy(p - lastPoint_);
    } else if (onWorld_) {
        // Asked again each move: the view's owner may have stopped offering it meanwhile.
        if (WorldViewControl* world = scene_.GetService<WorldViewControl>()) world->Pan(p - lastPoint_);
        scrolled_ += p - lastPoint_;
    }
    lastPoint_ = p;
}

GestureResult PointerGesture::Release(Vec2 p) {
    GestureResult r;
    if (!pressed_) {
        r.tapped = true;
        r.tap.screenPoint = p;
        r.tap.reason = "released without a press";
        return r;
    }
    // Has to run while pressed_ is still true, or Move would ignore it; this last stretch may
    // itself turn the press into a drag.
    Move(p);
    pressed_ = false;
    if (!dragging_) {
        r.tapped = true;
        r.tap = TapAt(scene_, pressPoint_, camera_);
        return r;
    }
    dragging_ = false;
    if (onWorld_ && scene_.GetService<WorldViewControl>()) {
        r.panned = true;
        r.scrolled = scrolled_;
    } else if (view_.Get()) {
        r.scrollView = viewPath_;
        r.scrolled = scrolled_;
    } else {
        r.reason = viewPath_.empty() ? noViewReason_ : "the scroll view went away during the drag";
    }
    return r;
}

GestureResult DragAt(Scene& scene, Vec2 from, Vec2 to, int steps, float dragThreshold) {
    PointerGesture g(scene, dragThreshold);
    g.Press(from);
    steps = std::max(1, steps);
    // Release makes the last step: from (0, 0) to (0, 80) in 8 steps, the loop stops at 70 and
    // Release covers the final 10.
    for (int i = 1; i < steps; ++i) g.Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    return g.Release(to);
}

}  // namespace hl
