#pragma once
// Tweens of material values, built on the tween manager's generic tweens. Bound to the material:
// a renderer's own copy drops the tween when the renderer is destroyed.
#include "engine/render/Material.h"
#include "engine/tween/TweenManager.h"

namespace hl {

inline TweenHandle MaterialColorTo(TweenManager& tweens, Material& material, const Color& end, float duration) {
    return tweens.ColorTo(
        material.GetLifetime(), [&material] { return material.color; },
        [&material](const Color& c) { material.SetColor(c); }, end, duration);
}

}  // namespace hl
