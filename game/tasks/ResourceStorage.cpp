/*
 * Looks up a resource type's catalogue entry by scanning the list from the front.
 */
#include "game/tasks/ResourceStorage.h"

namespace hl::game {

const Resource* ResourceStorage::GetConcreteResource(game::ResourceType type) const {
    for (const Resource& resource : resources) {
        if (resource.GetResourceType() == type) return &resource;
    }
    return nullptr;
}

}  // namespace hl::game
