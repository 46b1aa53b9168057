/*
 * Pairs the address of each key field with its event, so callers read the current key text without
 * copying; the key pointers must not outlive this component.
 */
#include "game/tools/VideoMaker.h"

namespace hl::game {

std::array<VideoMaker::Binding, 14> VideoMaker::Bindings() {
    // Keep the array size equal to the number of pairs: a missing pair would be filled with null
    // pointers, which HotKeyReader dereferences.
    return {{{&switchOffInjuredUIKey, &SwitchOffInjuredUIAction},
             {&switchOnInjuredUIKey, &SwitchOnInjuredUIAction},
             {&switchOffAllUIKey, &SwitchOffAllUIAction},
             {&switchOnAllUIKey, &SwitchOnAllUIAction},
             {&addNewInjuredKey, &AddNewInjuredAction},
             {&showSimulatedJoyKey, &ShowSimulatedJoyAction},
             {&showJoyKey, &ShowJoyAction},
             {&zoomInKey, &ZoomInAction},
             {&zoomOutKey, &ZoomOutAction},
             {&moveLeftKey, &MoveLeftAction},
             {&moveRightKey, &MoveRightAction},
             {&moveForwardKey, &MoveForwardAction},
             {&moveBackwardKey, &MoveBackwardAction},
             {&startTaskKey, &StartTaskAction}}};
}

}  // namespace hl::game
