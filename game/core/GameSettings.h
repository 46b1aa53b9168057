#pragma once
// Process-wide settings of the running scene, copied in by the game flow when it is created and
// read by anyone afterwards. Only the game flow writes them.
#include "game/core/Types.h"

namespace hl::game {

struct GameSettings {
    // Quick test mode: the recipe catalogue answers from its cheap copy and resource nodes
    // ignore the world stage that unlocks them.
    static inline bool IsDevMode = false;
    // Look of this scene's world.
    static inline BiomeType WorldBiome = BiomeType::None;
};

}  // namespace hl::game
