/*
 * Clamps the fill fraction when written and again when read, because Fields can store one
 * directly.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace hl {

// std::clamp would return NaN unchanged, as every comparison with it is false.
float ClampUnit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

float Image::FillAmount() const { return ClampUnit(fillAmount_); }
void Image::SetFillAmount(float amount) { fillAmount_ = ClampUnit(amount); }

}  // namespace hl
