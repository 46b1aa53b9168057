/*
 * Binds the kind name "ParticleSystem" to its component class.
 */
#include "engine/fx/FxKinds.h"

#include "engine/fx/ParticleSystem.h"

namespace hl {

void RegisterFxKinds(ComponentKinds& kinds) { kinds.Register<ParticleSystem>("ParticleSystem"); }

}  // namespace hl
