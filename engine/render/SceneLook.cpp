#include "engine/render/SceneLook.h"

#include <cmath>
#include <string>

#include "engine/assets/LoadError.h"

namespace hl {
namespace {

bool Between(float value, float low, float high) { return value >= low && value <= high; }  // false for NaN

}  // namespace

// A look is tuned by hand, often by copying another biome's file: a slip here shows as a black or
// blown-out camp with no hint why, so the load says which value is wrong.
void RenderLook::OnLoaded() {
    auto fail = [&](const char* member, const std::string& problem) {
        throw LoadError(AssetPath(), std::string("/fields/") + member, problem);
    };
    const std::pair<const char*, const Color*> colors[] = {{"skyColor", &skyColor}, {"sunColor", &sunColor}, {"ambientColor", &ambientColor}, {"groundBounce", &groundBounce}, {"hazeColor", &hazeColor}};
    for (const auto& [member, c] : colors)
        if (!Between(c->r, 0, 1) || !Between(c->g, 0, 1) || !Between(c->b, 0, 1) || !Between(c->a, 0, 1))
            fail(member, "expected colour values from 0 to 1");
    const float length = std::sqrt(sunDirection.x * sunDirection.x + sunDirection.y * sunDirection.y +
                                   sunDirection.z * sunDirection.z);
    if (!(length > 1e-4f) || !std::isfinite(length)) fail("sunDirection", "expected a direction, not a zero vector");
    if (!(sunDirection.y < -0.05f * length))
        fail("sunDirection", "the sun's light must travel down (a negative y), or the ground lies unlit");
    if (!Between(sunStrength, 0, 4)) fail("sunStrength", "expected a strength from 0 to 4");
    if (!Between(shadowStrength, 0, 1)) fail("shadowStrength", "expected a value from 0 to 1");
    if (!Between(hazeAmount, 0, 1)) fail("hazeAmount", "expected a value from 0 to 1");
    if (!Between(hazeStart, -1000, 1000)) fail("hazeStart", "expected world units from -1000 to 1000");
    if (!Between(hazeEnd, -1000, 1000)) fail("hazeEnd", "expected world units from -1000 to 1000");
    if (!(hazeEnd > hazeStart)) fail("hazeEnd", "the haze must end beyond where it starts (hazeStart)");
}

}  // namespace hl
