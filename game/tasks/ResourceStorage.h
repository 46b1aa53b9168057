#pragma once
// ResourceStorage: the resource catalogue (data/catalogues/resources.json). Read-only while the
// game runs; returned pointers live as long as the asset.
#include <utility>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "game/core/Types.h"
#include "game/tasks/Resource.h"

namespace hl::game {

class ResourceStorage : public hl::DataAsset {
public:
    ResourceStorage() = default;
    explicit ResourceStorage(std::vector<Resource> entries) : resources(std::move(entries)) {}

    // The first entry of `type`, or null.
    const Resource* GetConcreteResource(game::ResourceType type) const;

    const std::vector<Resource>& Resources() const { return resources; }

    template <class V>
    void Fields(V& v) {
        v("resources", resources);
    }

private:
    std::vector<Resource> resources;
};

}  // namespace hl::game
