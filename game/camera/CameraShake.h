#pragma once
// The camera shake both rigs use: a fading rotation shake of a transform's local rotation, then a
// short tween back to rest, so that overlapping shakes (each ends where it began) cannot leave the
// view tilted.
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace hl::game {

// Seconds the return to rest takes once a shake is over.
inline constexpr float kShakeSettleSeconds = 0.1f;

// Shakes `target` for `duration` seconds by up to `strengthDegrees` on every axis, `vibrato`
// shakes per second, randomness 90 degrees, fading out; when it ends the local rotation tweens to
// `rest` over kShakeSettleSeconds. Both tweens are bound to `target`'s object only.
void ShakeAndSettle(TweenManager& tweens, Transform& target, float duration, float strengthDegrees, float vibrato,
                    const Quat& rest = IdentityQuat());

}  // namespace hl::game
