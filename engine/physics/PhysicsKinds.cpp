/*
 * Binds three collider types and the character mover to fixed text names in the registry that the
 * caller passes in.
 */
#include "engine/physics/PhysicsKinds.h"

#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"

namespace hl {

void RegisterPhysicsKinds(ComponentKinds& kinds) {
    kinds.Register<BoxCollider>("BoxCollider");
    kinds.Register<SphereCollider>("SphereCollider");
    kinds.Register<CapsuleCollider>("CapsuleCollider");
    kinds.Register<CharacterMover>("CharacterMover");
}

}  // namespace hl
