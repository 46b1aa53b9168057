#pragma once
// What the renderer needs to pose a figure: the clip being played and how far into it.
// Transitions are instant, so there is never a second clip to blend with.
#include <string_view>

namespace hl {

struct AnimatorPose {
    std::string_view clip;  // points into the controller asset; empty when there is no controller
    float phase = 0.0f;     // 0 at the clip's start, 1 at its end
};

}  // namespace hl
