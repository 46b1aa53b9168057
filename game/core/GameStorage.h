#pragma once
// GameStorage: the configuration asset (data/config/game_storage.json). One per game, shared by
// reference as `gameStorageSO` by everything that needs a rule constant; loaded with the game and
// never changed afterwards.
#include "engine/assets/DataAsset.h"
#include "game/core/GameBaseParameters.h"

namespace hl::game {

class GameStorage : public hl::DataAsset {
public:
    const game::GameBaseParameters& GameBaseParameters() const { return gameBaseParameters; }

    template <class V>
    void Fields(V& v) {
        v("gameBaseParameters", gameBaseParameters);
    }

private:
    game::GameBaseParameters gameBaseParameters;
};

}  // namespace hl::game
