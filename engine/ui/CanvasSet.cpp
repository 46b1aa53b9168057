#include "engine/ui/CanvasSet.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace hl {

std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene) {
    std::vector<Canvas*> out;
    for (Canvas* c : scene.FindAll<Canvas>())
        if (c->IsActiveAndEnabled() && !c->gameObject().IsDestroyRequested()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void SetScreenSize(Scene& scene, Vec2 pixels) {
    for (Canvas* c : scene.FindAll<Canvas>()) c->SetScreenSize(pixels);
}

UiHit HitTestScreen(const Scene& scene, Vec2 screenPoint) {
    const auto canvases = CanvasesInDrawOrder(scene);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (UiHit hit = (*it)->HitTest(screenPoint)) return hit;
    return {};
}

bool TapScreen(Scene& scene, Vec2 screenPoint) {
    const auto canvases = CanvasesInDrawOrder(scene);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if ((*it)->HitTest(screenPoint)) return (*it)->Tap(screenPoint);
    return false;
}

bool ScrollScreen(Scene& scene, Vec2 screenPoint, Vec2 screenDelta) {
    const auto canvases = CanvasesInDrawOrder(scene);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if ((*it)->Scroll(screenPoint, screenDelta)) return true;
    return false;
}

}  // namespace hl
