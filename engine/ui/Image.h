#pragma once
// Image: a coloured (optionally sprite-textured) rectangle filling its RectTransform.
// The drawn part is the left `FillAmount()` fraction of the rectangle (a horizontal fill).
// With raycastTarget it catches taps: it blocks what lies under it and passes the tap to the
// nearest button, toggle or slider on its object or above it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hl {

class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string sprite;  // sprite name, resolved by the renderer; empty for a plain colour
    bool raycastTarget = true;

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("fillAmount", fillAmount_);
        v("sprite", sprite);
        v("raycastTarget", raycastTarget);
    }

    // 0..1; whatever was stored (a loaded value, NaN) reads back clamped, NaN as 0.
    float FillAmount() const;
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

// Clamp to 0..1 with NaN taken as 0, shared by every 0..1 widget value.
float ClampUnit(float value);

}  // namespace hl
