#pragma once
// The scene's canvases taken together: what the app calls with the screen size and with each tap,
// and what the renderer walks. Canvases are ordered by sortOrder, then by creation order; a later
// one lies over an earlier one, so it is drawn after and tapped before.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace hl {

class Scene;

// Active, enabled canvases, bottom first.
std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene);
// The same into `out` (emptied first): no allocation once `out` has held as many, for a reader of
// the screen that keeps its buffer from frame to frame.
void CanvasesInDrawOrder(const Scene& scene, std::vector<Canvas*>& out);
// Every canvas of the scene, active or not, so a canvas shown later has the right size.
void SetScreenSize(Scene& scene, Vec2 pixels);
// The topmost canvas that catches the point decides; lower canvases never see it.
UiHit HitTestScreen(const Scene& scene, Vec2 screenPoint);
// Returns whether the interface caught the tap (then it must not reach the world behind it).
bool TapScreen(Scene& scene, Vec2 screenPoint);
bool ScrollScreen(Scene& scene, Vec2 screenPoint, Vec2 screenDelta);

}  // namespace hl
