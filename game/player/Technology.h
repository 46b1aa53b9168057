#pragma once
// Technology: a technology type and a level. The same record names a player's obtained
// technology, what a recipe produces and what a recipe requires. Level 0 means "not yet built or
// learned"; levels only rise.
#include "game/core/Types.h"

namespace hl::game {

class Technology {
public:
    Technology() = default;
    explicit Technology(game::TechnologyType type) : technologyType_(type) {}
    Technology(game::TechnologyType type, int level) : technologyType_(type), technologyLevel_(level) {}
    Technology(const Technology&) = default;
    Technology& operator=(const Technology&) = default;

    game::TechnologyType TechnologyType() const { return technologyType_; }
    int TechnologyLevel() const { return technologyLevel_; }

    void UpgradeTechnology() { ++technologyLevel_; }

    bool operator==(const Technology&) const = default;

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
