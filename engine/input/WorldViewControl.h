#pragma once
// What a person's fingers, wheel and double taps do to the view of the world, for whoever moves
// that view. Offered as a scene service (Scene::SetService<WorldViewControl>) by the game's camera
// while it takes such gestures; input code asks for it and does nothing when none is offered.
//
// Screen pixels throughout (top-left origin, y down), the units of the cameras and canvases.
// Only gestures that begin outside the interface reach it: a drag pressed on a widget scrolls the
// widget's list (PointerGesture), never the world.
#include "engine/core/Math.h"

namespace hl {

class WorldViewControl {
public:
    virtual ~WorldViewControl() = default;
    // A finger went down on the world: whatever drift the view had stops.
    virtual void Grab() = 0;
    // The finger moved by `screenDelta` since the last call; the world follows it.
    virtual void Pan(Vec2 screenDelta) = 0;
    // The finger left the screen moving at `screenVelocity` pixels a second; the view drifts on.
    virtual void Release(Vec2 screenVelocity) = 0;
    // Shows `factor` times as much of the world (above 1 zooms out, below 1 zooms in).
    virtual void Zoom(float factor) = 0;
    // Back to the game's own view of the camp.
    virtual void Home() = 0;
};

// Two taps on the world closer in time than kDoubleTapSeconds and in place than
// kDoubleTapPixels (reference-screen pixels) make a double tap.
inline constexpr double kDoubleTapSeconds = 0.35;
inline constexpr float kDoubleTapPixels = 80.0f;

// Watches the taps that reached the world (not a widget) for a double tap. Keeps the clock the
// caller gives it; a tap that reached the interface breaks a pair.
class DoubleTapWatch {
public:
    // One tap. `onWorld`: no widget caught it. Answers whether it completes a double tap (and
    // then forgets it, so a third tap starts a new pair).
    bool Tap(Vec2 screenPoint, double seconds, bool onWorld, float pixelsPerReference = 1.0f);

private:
    bool pending_ = false;
    Vec2 point_{0, 0};
    double time_ = 0;
};

}  // namespace hl
