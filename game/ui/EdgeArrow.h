#pragma once
// Where an arrow that points at something off the screen stands: on the edge of the part of the
// screen markers may use, on the line from that part's middle towards the target, so the arrow's
// own place says which way to look. Pure geometry in screen pixels (top-left origin, y down).
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/ScreenRect.h"

namespace hl::game {

struct EdgeArrow {
    Vec2 centre{0, 0};  // where the arrow's middle goes, pixels
    int heading = 0;    // which of eight ways it points: 0 up the screen, then clockwise by 45 degrees
    // The screen edges the arrow stands against (a corner touches two).
    bool left = false, right = false, top = false, bottom = false;
};

// The arrow of `size` pixels inside `bounds` shrunk by `margin`, pointing at `target`. A target
// at the bounds' middle points up.
EdgeArrow PlaceEdgeArrow(const ScreenRect& bounds, Vec2 target, Vec2 size, float margin);

// The way from the screen's middle towards `direction` (y down) as one of the eight headings.
int HeadingOf(Vec2 direction);

// The sprite that draws an arrow of `heading` (data/ui/sprites.json: "ui/site_arrow_<compass>").
std::string EdgeArrowSprite(int heading);

// `rect` moved the least it takes to lie clear of `arrow`'s rectangle on the side that faces the
// screen's middle, `gap` pixels away: a label beside its arrow, never under it.
ScreenRect BesideArrow(const ScreenRect& rect, const EdgeArrow& arrow, Vec2 arrowSize, float gap);

}  // namespace hl::game
