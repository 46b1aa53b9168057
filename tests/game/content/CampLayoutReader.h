#pragma once
// Reads which buildings and resource nodes a camp world prefab holds and from which stage, with
// the game's own component kinds, without running any of them.
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "tests/game/content/ContentRules.h"

namespace hl::game::content {

// `prefabPath` is relative to the database's data folder. Throws LoadError for a bad prefab.
CampLayout ReadCampLayout(AssetDatabase& database, const std::string& prefabPath);

}  // namespace hl::game::content
