#pragma once
// CharacterMover: walks a body over the ground. Its object's position is the body's feet.
//
// The ground under a point is the highest of
//   - the flat ground height `groundHeight` (world y), and
//   - with `useGroundColliders`, the top of the colliders in `groundLayerMask` found by a ray cast
//     straight down from `stepOffset` above the feet (the body's own colliders are passed over).
// The body never ends a move below the ground: a move that would take it under is stopped on it.
// Ground up to `stepOffset` higher is stepped onto; a grounded body follows ground that falls
// away by up to `stepOffset` (walking down a slope) instead of leaving it. There is no sideways
// collision: walls are the navigation's business, the mover only keeps feet on the ground.
//
//   Move(displacement)          moves by a world displacement now; no gravity
//   MoveWithGravity(velocity)   world units per second over this frame's (scaled) delta time: the
//                               horizontal part is walked, the vertical part is ignored, and
//                               gravity pulls the body down while it is off the ground
//
// Both are legal at any time the component exists (a disabled mover still moves when told; the
// scene's time says how long "this frame" is). Velocity() is the last move's actual displacement
// over that frame's delta time, zero for a frame of no length.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hl {

class CharacterMover : public Component {
public:
    float gravity = 9.81f;        // world units per second squared, downward
    float groundHeight = 0.0f;    // world y of the flat ground
    bool useGroundColliders = true;
    std::uint32_t groundLayerMask = 0xFFFFFFFFu;
    float stepOffset = 0.3f;      // world units

    template <class V>
    void Fields(V& v) {
        v("gravity", gravity);
        v("groundHeight", groundHeight);
        v("useGroundColliders", useGroundColliders);
        v("groundLayerMask", groundLayerMask);
        v("stepOffset", stepOffset);
    }

    void Move(const Vec3& displacement);
    void MoveWithGravity(const Vec3& velocity);

    bool IsGrounded() const { return grounded_; }
    Vec3 Velocity() const { return velocity_; }
    // World y of the ground under a world point (see above).
    float GroundHeightAt(const Vec3& feet) const;

private:
    // Moves to `target`, keeps it on or above the ground; returns the final position.
    Vec3 Settle(Vec3 target, bool wasGrounded);
    void Finish(const Vec3& from, const Vec3& to);

    bool grounded_ = false;
    float fallSpeed_ = 0.0f;  // world units per second, downward, while airborne
    Vec3 velocity_{0, 0, 0};
};

}  // namespace hl
