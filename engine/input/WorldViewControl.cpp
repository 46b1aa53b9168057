/*
 * Recognises a double tap by comparing each world tap with the one remembered before it.
 */
#include "engine/input/WorldViewControl.h"

namespace hl {

bool DoubleTapWatch::Tap(Vec2 screenPoint, double seconds, bool onWorld, float pixelsPerReference) {
    if (!onWorld) {
        pending_ = false;
        return false;
    }
    const bool pair = pending_ && seconds - time_ <= kDoubleTapSeconds &&
                      glm::length(screenPoint - point_) <= kDoubleTapPixels * pixelsPerReference;
    // A tap too late or too far away becomes the first of a new pair.
    pending_ = !pair;
    point_ = screenPoint;
    time_ = seconds;
    return pair;
}

}  // namespace hl
