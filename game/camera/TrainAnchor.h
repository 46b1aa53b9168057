#pragma once
// Where the camera looks during the opening: the camera anchor carried by the registry's train.
#include "engine/core/Transform.h"

namespace hl::game {

class DependencyContainer;

// The train's TrainCamPos, or null without a registry, a train or an anchor.
Transform* TrainCameraAnchor(const DependencyContainer* registry);

}  // namespace hl::game
