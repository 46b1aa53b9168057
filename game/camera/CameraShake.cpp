/*
 * Chains two tweens on one transform: the fading shake, then the turn back to rest that its
 * completion starts.
 */
#include "game/camera/CameraShake.h"

namespace hl::game {
namespace {

constexpr float kShakeRandomness = 90.0f;

}  // namespace

void ShakeAndSettle(TweenManager& tweens, Transform& target, float duration, float strengthDegrees, float vibrato,
                    const Quat& rest) {
    // The completion runs after the shake; if the target is gone by then, Get gives null and no
    // settling tween starts.
    Ref<Transform> shaken(&target);
    TweenManager* manager = &tweens;  // completion runs inside the manager's own step
    tweens.ShakeRotation(target, duration, strengthDegrees, vibrato, kShakeRandomness, true)
        .OnComplete([manager, shaken, rest] {
            if (Transform* t = shaken.Get()) manager->LocalRotateTo(*t, rest, kShakeSettleSeconds);
        });
}

}  // namespace hl::game
