#pragma once
// VirtualCamera: a pose and a lens the real camera can take. Several sit in a scene; the
// CameraBrain on the real camera shows the live one: among the active and enabled virtual cameras
// of its scene, the highest Priority, and of equal priorities the one activated (enabled) most
// recently.
//
// With a Follow target the virtual camera places itself at the target's world position plus
// followOffset (world axes) every frame, and with followRotation also takes the target's world
// rotation; without one it stays where the scene put it. A target that is destroyed stops the
// following where it was. Tracking is done by the brain's step, so a scene without a brain leaves
// its virtual cameras in place.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace hl {

class VirtualCamera : public Component {
public:
    int Priority = 0;
    Ref<Transform> Follow;
    Vec3 followOffset{0, 0, 0};
    bool followRotation = false;
    float orthographicSize = 5.0f;  // the lens: half the view height, world units

    template <class V>
    void Fields(V& v) {
        v("Priority", Priority);
        v("Follow", Follow);
        v("followOffset", followOffset);
        v("followRotation", followRotation);
        v("orthographicSize", orthographicSize);
    }

    // Rises every time a virtual camera is enabled; a larger number was enabled later.
    std::uint64_t ActivationOrder() const { return activationOrder_; }
    // Moves onto the follow target, if there is one still alive.
    void TrackTarget();

    void OnEnabled() override;

private:
    std::uint64_t activationOrder_ = 0;
};

}  // namespace hl
