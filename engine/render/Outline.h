#pragma once
// Outlines: the 2D polygons an extrusion part is made from. Points are (x, z) in order, closed
// implicitly (the last point joins the first).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace hl {

// Twice the signed area in the (x, z) plane; positive when the points turn from +x towards +z.
float OutlineDoubleArea(const std::vector<Vec2>& outline);

// Empty when the outline is a simple polygon the builder can fill; else what is wrong with it
// ("has 2 points, an outline needs at least 3", "edges 1 and 3 cross", ...).
std::string OutlineProblem(const std::vector<Vec2>& outline);

// Triangles filling a simple polygon (ear clipping), as index triples into `outline`, each turning
// the same way as the outline. Empty when the outline is not a simple polygon of 3 points or more.
std::vector<std::uint32_t> TriangulateOutline(const std::vector<Vec2>& outline);

}  // namespace hl
