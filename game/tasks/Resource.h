#pragma once
// Resource: the catalogue entry of one resource type: its icon and how much backpack space one
// unit takes. Backpack limits divide the backpack size by ResourceSize, so sizes must be >= 1.
#include <string>
#include <utility>

#include "game/core/Types.h"

namespace hl::game {

class Resource {
public:
    Resource() = default;
    Resource(game::ResourceType type, int size, std::string icon = {})
        : getResourceType_(type), resourceIcon_(std::move(icon)), resourceSize_(size) {}

    game::ResourceType GetResourceType() const { return getResourceType_; }
    const std::string& ResourceIcon() const { return resourceIcon_; }
    // Backpack size units taken by one unit.
    int ResourceSize() const { return resourceSize_; }

    template <class V>
    void Fields(V& v) {
        v("GetResourceType", getResourceType_);
        v("ResourceIcon", resourceIcon_);
        v("ResourceSize", resourceSize_);
    }

private:
    game::ResourceType getResourceType_ = game::ResourceType::None;
    std::string resourceIcon_;
    int resourceSize_ = 1;
};

}  // namespace hl::game
