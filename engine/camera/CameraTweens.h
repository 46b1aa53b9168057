#pragma once
// Tweens of camera values, built on the tween manager's generic tweens. Bound to the camera, so
// destroying it drops the tween.
#include "engine/camera/Camera.h"
#include "engine/tween/TweenManager.h"

namespace hl {

// The orthographic size (half the view height, world units) from its value when the tween begins.
inline TweenHandle OrthoSizeTo(TweenManager& tweens, Camera& camera, float end, float duration) {
    return tweens.FloatTo(
        camera.GetLifetime(), [&camera] { return camera.OrthographicSize(); },
        [&camera](const float& size) { camera.SetOrthographicSize(size); }, end, duration);
}

}  // namespace hl
