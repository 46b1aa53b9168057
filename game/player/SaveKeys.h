#pragma once
// The store keys the saved player lives under, defined once for the game and the save tools.
#include <string_view>

namespace hl::game {

// The shipped scene's PlayerStorage keeps the player here (its saveKeyString); the save tools of
// the command line read and write the same key.
inline constexpr std::string_view kPlayerSaveKey = "_playerSave";

}  // namespace hl::game
