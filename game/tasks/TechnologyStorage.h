#pragma once
// TechnologyStorage: the technology catalogue (data/catalogues/technologies.json). Read-only
// while the game runs; returned pointers live as long as the asset.
#include <utility>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "game/core/Types.h"
#include "game/tasks/Technology.h"
#include "game/tasks/TechnologyUnit.h"

namespace hl::game {

class TechnologyStorage : public hl::DataAsset {
public:
    TechnologyStorage() = default;
    explicit TechnologyStorage(std::vector<TechnologyUnit> entries) : techs(std::move(entries)) {}

    // The first entry of `type`, or null.
    const TechnologyUnit* GetTech(TechnologyType type) const;
    // Null for a null technology, otherwise the entry of its type.
    const TechnologyUnit* GetTech(const Technology* tech) const;

    const std::vector<TechnologyUnit>& Techs() const { return techs; }

    template <class V>
    void Fields(V& v) {
        v("techs", techs);
    }

private:
    std::vector<TechnologyUnit> techs;
};

}  // namespace hl::game
