#pragma once
// Technology: a technology type and a level (0 = not obtained yet). Names a player's
// technology, a recipe's result and a recipe's prerequisite.
#include "game/core/PlayerLimits.h"
#include "game/core/Types.h"

namespace hl::game {

class Technology {
public:
    Technology() = default;  // (None, 0)
    explicit Technology(game::TechnologyType type) : technologyType_(type) {}
    Technology(game::TechnologyType type, int level) : technologyType_(type), technologyLevel_(level) {}

    game::TechnologyType TechnologyType() const { return technologyType_; }
    int TechnologyLevel() const { return technologyLevel_; }

    void UpgradeTechnology() {
        if (technologyLevel_ < kMaxTechnologyLevel) ++technologyLevel_;
    }

    friend bool operator==(const Technology&, const Technology&) = default;

    template <class V>
    void Fields(V& v) {
        v("TechnologyType", technologyType_);
        v("TechnologyLevel", technologyLevel_);
    }

private:
    game::TechnologyType technologyType_ = game::TechnologyType::None;
    int technologyLevel_ = 0;
};

}  // namespace hl::game
