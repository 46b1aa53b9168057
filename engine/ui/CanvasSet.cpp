#include "engine/ui/CanvasSet.h"

#include "engine/core/Scene.h"

namespace hl {

void CanvasesInDrawOrder(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    // Checking activity creates and destroys nothing, so the scene's kept list can be read in place.
    for (Canvas* c : scene.FindAllKept<Canvas>()) {
        if (!c->IsActiveAndEnabled() || c->gameObject().IsDestroyRequested()) continue;
        // Insertion in place, after every canvas of the same order: stable like the creation order
        // it starts from, and no buffer from the heap as a stable sort would take. A camp has a
        // few dozen canvases at most.
        auto at = out.end();
        while (at != out.begin() && c->sortOrder < (*(at - 1))->sortOrder) --at;
        out.insert(at, c);
    }
}

std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene) {
    std::vector<Canvas*> out;
    CanvasesInDrawOrder(scene, out);
    return out;
}

void SetScreenSize(Scene& scene, Vec2 pixels) {
    for (Canvas* c : scene.FindAllKept<Canvas>()) c->SetScreenSize(pixels);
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
