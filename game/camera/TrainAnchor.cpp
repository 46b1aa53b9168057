/*
 * Walks from registry to train to anchor on every call, giving null at the first missing link.
 */
#include "game/camera/TrainAnchor.h"

#include "game/core/DependencyContainer.h"
#include "game/world/TrainController.h"

namespace hl::game {

Transform* TrainCameraAnchor(const DependencyContainer* registry) {
    TrainController* train = registry ? registry->Train() : nullptr;
    return train ? train->TrainCamPos() : nullptr;
}

}  // namespace hl::game
