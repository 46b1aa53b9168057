#pragma once
// Step: one pooled footprint. Shown at a footfall, its own material fades from the start colour
// to the end colour over `timeToShowStep` seconds, then it hides itself and is free again.
//
// Needs the scene's tween manager for the fade; without one a shown footprint stays shown.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenHandle.h"

namespace hl::game {

class Step : public Component {
public:
    float timeToShowStep = 2.0f;  // seconds of fade
    Ref<Renderer> stepRenderer;   // its object is what shows and hides

    template <class V>
    void Fields(V& v) {
        v("timeToShowStep", timeToShowStep);
        v("stepRenderer", stepRenderer);
    }

    bool IsFree() const { return isFree; }
    const Color& StartColor() const { return startColor; }
    const Color& EndColor() const { return endColor; }

    // Keeps the colours of the fade and hides the footprint.
    void Init(const Color& start, const Color& end);
    // Puts the footprint at a world pose, shows it and starts the fade afresh.
    void ShowStep(const Vec3& position, const Quat& rotation);

    void OnDestroyed() override;

private:
    void HideStep();
    void StartFade();

    Color startColor;
    Color endColor;
    bool isFree = true;
    TweenHandle fade;
};

}  // namespace hl::game
