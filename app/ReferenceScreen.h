#pragma once
// The screen the game's interface is laid out for, and the one input scripts and the interface
// dump speak in: the canvas's portrait reference, 1080x1920 pixels, top-left origin, y down.
// The headless screen is exactly this one; a window of another size converts axis by axis (exact
// when it has the reference's shape).
#include "engine/core/Math.h"

namespace hl::app {

inline constexpr Vec2 kReferenceScreen{1080, 1920};

inline Vec2 ScreenFromReference(Vec2 reference, Vec2 screenSize) { return reference * screenSize / kReferenceScreen; }
inline Vec2 ReferenceFromScreen(Vec2 screen, Vec2 screenSize) { return screen * kReferenceScreen / screenSize; }

}  // namespace hl::app
