/*
 * Matches the sign's active state to the application's paused state, starting hidden.
 */
#include "game/ui/PauseSign.h"

#include "game/ui/WidgetActivity.h"

namespace hl::game {

void PauseSign::OnCreated() { SetObjectActive(sign, false); }

void PauseSign::OnApplicationPause(bool paused) { SetObjectActive(sign, paused); }

}  // namespace hl::game
