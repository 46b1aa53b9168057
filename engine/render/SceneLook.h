#pragma once
// How a scene is lit and tinted: the sky the frame clears to, the sun and its colour, the cool fill
// from the sky, and the haze that tints what lies far from the camera. A RenderLook file per biome
// (data/render/), named by the scene's SceneLook component, so a designer retunes a biome's light
// without code. A scene without one is drawn with the defaults below. A file whose values cannot
// light a scene (a colour beyond 0..1, a sun that does not shine down, haze that ends before it
// starts) fails to load with a LoadError naming the file and the member.
#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hl {

class RenderLook : public DataAsset {
public:
    Color skyColor{0.80f, 0.87f, 0.94f, 1.0f};
    Color sunColor{1.0f, 0.95f, 0.85f, 1.0f};
    Vec3 sunDirection{-0.45f, -0.8f, 0.35f};  // the way the light travels, world space
    float sunStrength = 0.75f;
    Color ambientColor{0.62f, 0.68f, 0.80f, 1.0f};  // the sky's fill on upward faces
    Color groundBounce{0.45f, 0.42f, 0.40f, 1.0f};  // the fill on downward faces
    float shadowStrength = 0.45f;                   // 0: no darkening, 1: black shadows
    Color hazeColor{0.80f, 0.87f, 0.94f, 1.0f};
    float hazeStart = 20.0f;   // world units beyond the camera's focus where the haze begins
    float hazeEnd = 90.0f;     // ... and where it is at its strongest
    float hazeAmount = 0.35f;  // 0..1 at its strongest

    template <class V>
    void Fields(V& v) {
        v("skyColor", skyColor);
        v("sunColor", sunColor);
        v("sunDirection", sunDirection);
        v("sunStrength", sunStrength);
        v("ambientColor", ambientColor);
        v("groundBounce", groundBounce);
        v("shadowStrength", shadowStrength);
        v("hazeColor", hazeColor);
        v("hazeStart", hazeStart);
        v("hazeEnd", hazeEnd);
        v("hazeAmount", hazeAmount);
    }

    void OnLoaded() override;
};

// Names the scene's look. The first enabled one found is used.
class SceneLook : public Component {
public:
    RenderLook* look = nullptr;

    template <class V>
    void Fields(V& v) {
        v("look", look);
    }
};

}  // namespace hl
