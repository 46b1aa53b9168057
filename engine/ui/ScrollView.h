#pragma once
// ScrollView: a viewport (this object's RectTransform) through which a larger `content`
// rectangle is moved. What lies under the viewport is clipped to it, for drawing and for taps.
//
// Movement is in screen pixels: ScrollBy moves the content at once, Fling gives it a velocity
// that decays every frame (when `inertia` is on). Content never moves past its edges: its leading
// edge stays between the viewport's leading edge and the position that shows its trailing edge; a
// content no larger than the viewport along an axis does not move along it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace hl {

class ScrollView : public Component {
public:
    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the velocity left after one second

    template <class V>
    void Fields(V& v) {
        v("content", content);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
    }

    // Screen pixels per second.
    Vec2 Velocity() const { return velocity_; }
    void Fling(Vec2 velocity);
    // Zeroes the velocity; the content stays where it is.
    void StopMovement() { velocity_ = {0, 0}; }

    // Moves the content by up to `screenDelta` pixels within its bounds; returns the move made.
    Vec2 ScrollBy(Vec2 screenDelta);

    // Shorthand for the content's anchoredPosition (canvas units); nothing without content.
    Vec2 ContentPosition() const;
    void SetContentPosition(Vec2 anchoredPosition);

    // Applies the velocity, on unscaled time so a paused game still scrolls.
    void OnUpdate() override;

private:
    Vec2 velocity_{0, 0};
};

}  // namespace hl
