/*
 * Finds what a tap at a screen point reaches and, if asked, delivers it. TapAt and ProbeTap share
 * Route, so a probe takes the same decisions as a real tap and differs only in the deliver flag.
 * Route tries the canvases, then the camera, then the physics world, and returns at the first step
 * that settles the answer, leaving a reason when nothing acts. TapAt then passes the result to the
 * scene's observer, even for a tap that reached nothing.
 */
#include "engine/input/TapRouting.h"

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/CanvasSet.h"
#include "engine/ui/Selectable.h"

namespace hl {
namespace {

// Why an object that caught a tap does nothing with it: the first enabled widget on it or above
// it (within its canvas) is not interactable, or there is no widget at all, only an image.
std::string WhyBlocked(const GameObject& top) {
    // Relies on Route calling it only for a hit without a handler; the widget itself is not asked.
    // If a label under UI/Ok catches the tap, the answer is "UI/Ok is not interactable"; if UI/Ok
    // itself does, "it is not interactable".
    for (const Transform* t = &top.transform(); t; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        for (auto& c : o.Components())
            if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->Enabled())
                return (&o == &top ? std::string("it is") : o.Path() + " is") + " not interactable";
        if (o.GetComponent<Canvas>()) break;
    }
    return "an image that catches taps lies here, with no button, toggle or slider to answer them";
}

// Looks at this object alone, not its parents, and leaves out receivers that are switched off.
std::vector<Component*> ReceiversOn(const GameObject& object) {
    std::vector<Component*> out;
    for (auto& c : object.Components())
        if (dynamic_cast<TapReceiver*>(c.get()) && c->IsActiveAndEnabled()) out.push_back(c.get());
    return out;
}

TapResult Route(const Scene& scene, Vec2 p, const Camera* camera, bool deliver) {
    TapResult r;
    r.screenPoint = p;
    const auto canvases = CanvasesInDrawOrder(scene);
    // Draw order runs bottom to top, so it is walked backwards; the first canvas hit ends the
    // search, with or without a handler.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const UiHit hit = (*it)->HitTest(p);
        if (!hit) continue;
        if (hit.handler) {
            r.target = TapTarget::Widget;
            r.object = &hit.handler->gameObject();
            // Copied before the tap is delivered, as the handler may change the scene.
            r.path = r.object->Path();
            if (deliver) hit.handler->Tap(p, hit.handlerRect);
        } else {
            r.target = TapTarget::Blocked;
            r.object = hit.object;
            r.path = hit.object->Path();
            r.reason = WhyBlocked(*hit.object);
        }
        return r;
    }
    // Looked up only after the canvases, so interface taps work in a scene without a camera.
    if (!camera) camera = MainCamera(scene);
    if (!camera) {
        r.reason = "no widget under the point and no camera to cast it into the world";
        return r;
    }
    PhysicsWorld* physics = scene.GetService<PhysicsWorld>();
    if (!physics) {
        r.reason = "no widget under the point and no physics world to cast it into";
        return r;
    }
    const std::optional<RayHit> hit = physics->PickFromScreen(*camera, p);
    if (!hit) {
        r.reason = "no widget and no collider under the point";
        return r;
    }
    r.target = TapTarget::World;
    r.object = &hit->collider->gameObject();
    r.path = r.object->Path();
    // Counted before the tap: a receiver may switch itself off in its answer.
    r.receivers = static_cast<int>(ReceiversOn(*r.object).size());
    // Still a World result, but Acted() is false for it because the count is zero.
    if (r.receivers == 0) r.reason = "it has no tap receiver";
    else if (deliver) physics->Tap(*camera, p);
    return r;
}

}  // namespace

std::string TapResult::Describe() const {
    switch (target) {
        case TapTarget::Widget: return "widget " + path;
        case TapTarget::Blocked: return "blocked by " + path + ": " + reason;
        case TapTarget::World:
            if (receivers == 0) return "world " + path + ": " + reason;
            return "world " + path + " (" + std::to_string(receivers) + (receivers == 1 ? " tap receiver)" : " tap receivers)");
        case TapTarget::Nothing: break;
    }
    return "nothing: " + reason;
}

TapResult TapAt(Scene& scene, Vec2 screenPoint, const Camera* camera) {
    TapResult r = Route(scene, screenPoint, camera, true);
    if (TapObserver* observer = scene.GetService<TapObserver>()) observer->TapLanded(r);
    return r;
}

TapResult ProbeTap(const Scene& scene, Vec2 screenPoint, const Camera* camera) {
    return Route(scene, screenPoint, camera, false);
}

}  // namespace hl
