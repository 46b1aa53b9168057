#pragma once
// The save reader that names places: every repair and every refusal of a save text comes from
// here, with the place and the reason (see SaveFormat.h for the rules). ReadPlayerSave asks it
// only about texts the plain reader does not take; tests and the fuzz target ask it directly to
// hold the two readers to the same answers.
#include <string_view>

#include "game/player/SaveFormat.h"

namespace hl::game {

PlayerReadResult ReadPlayerSaveChecked(std::string_view text);

}  // namespace hl::game
