#pragma once
// Easing curves: map a tween's progress (0..1 of its duration) to how far the value has gone
// (0 = start value, 1 = end value). Only the curves the game asks for live here.
namespace hl {

enum class Ease {
    Linear,     // constant speed
    OutQuad,    // fast start, gentle arrival; the default for every tween but the shake
    InOutQuad,  // gentle start and arrival: a camera that sets off and settles
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1]; the ends map exactly to 0 and 1.
float Evaluate(Ease ease, float t);

}  // namespace hl
