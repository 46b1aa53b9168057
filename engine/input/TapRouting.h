#pragma once
// The one way a tap enters the game, from a window, a script or the autoplayer alike.
//
// A tap at a screen point (pixels, top-left origin, y down) goes to the canvases first, topmost
// first (CanvasSet.h): the topmost object there that catches taps decides. A button, toggle or
// slider that can be used takes it; a bare image, a disabled widget or a panel lying over a
// button swallows it, and then the world behind the interface never sees it. Only a tap no
// canvas caught becomes a ray from the camera through the point into the colliders, and the tap
// receivers of the object hit hear it (PhysicsWorld::Tap).
//
// The answer says who caught the tap and, when nothing happened, why: a caller reporting a tap
// that did nothing can print Describe() as it is.
#include <string>

#include "engine/camera/MainCamera.h"
#include "engine/core/Math.h"

namespace hl {

class Camera;
class GameObject;
class Scene;

enum class TapTarget {
    Widget,   // a usable button, toggle or slider took it
    Blocked,  // the interface caught it, but nothing there answers taps
    World,    // no widget; the ray hit a collider (which may have no tap receiver)
    Nothing,  // no widget, and nothing in the world under the point (or no camera or physics)
};

struct TapResult {
    TapTarget target = TapTarget::Nothing;
    Vec2 screenPoint{0, 0};
    GameObject* object = nullptr;  // the widget, the object that blocked, or the world object hit
    std::string path;              // its scene path ("Root/Child/Leaf"); empty with Nothing
    int receivers = 0;             // World: tap receivers that heard the tap
    std::string reason;            // why the tap did nothing; empty when it acted

    // A widget took the tap, or at least one tap receiver in the world heard it.
    bool Acted() const { return target == TapTarget::Widget || (target == TapTarget::World && receivers > 0); }
    // One line: "widget UI/Panel/Ok", "blocked by UI/Panel/Ok: the button is not interactable",
    // "world Camp/Survivor (1 tap receiver)", "nothing: ...".
    std::string Describe() const;
};

// Whatever shows the player that a tap landed (a pressed button's pop, a ripple where a tap met
// nothing, a note saying why a grey button did nothing). Offered as a scene service; TapAt tells
// it about every delivered tap after the tap has acted, ProbeTap never does.
class TapObserver {
public:
    virtual ~TapObserver() = default;
    virtual void TapLanded(const TapResult& tap) = 0;
};

// Delivers a tap at `screenPoint`. `camera` null: MainCamera(scene). The scene's PhysicsWorld
// service carries world taps; without one, a tap the interface does not catch reaches nothing.
TapResult TapAt(Scene& scene, Vec2 screenPoint, const Camera* camera = nullptr);

// What a tap at the point would reach, delivering nothing: the same routing without the effect.
TapResult ProbeTap(const Scene& scene, Vec2 screenPoint, const Camera* camera = nullptr);

}  // namespace hl
