/*
 * Runs the shared shake with long, weak settings; without a tween manager the call does nothing.
 */
#include "game/camera/PromoCamController.h"

#include "engine/tween/TweenManager.h"
#include "game/camera/CameraShake.h"

namespace hl::game {
namespace {

constexpr float kSwaySeconds = 10.0f;
constexpr float kSwayDegrees = 0.1f;
constexpr float kSwayVibrato = 5.0f;

}  // namespace

void PromoCamController::ShakeCam() {
    // No rest is passed, so the sway settles at the identity local rotation.
    if (TweenManager* tweens = scene().GetService<TweenManager>())
        ShakeAndSettle(*tweens, transform(), kSwaySeconds, kSwayDegrees, kSwayVibrato);
}

}  // namespace hl::game
