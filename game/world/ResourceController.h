#pragma once
// A place survivors take resources from: tree, stone, ore, bush, animal, or a warehouse node.
// This first version carries the counters the scene registry's queries read; selecting,
// collecting, hunting and respawning come with the world.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/Types.h"

namespace hl {
class Mesh;
}

namespace hl::game {

class ResourceController : public Component {
public:
    // Trunk and stump meshes of the biome's trees.
    static inline Event<const Mesh*, const Mesh*> ChangeTreeSkinAction;

    ResourceType GetResourceType() const { return resourceType; }
    bool IsWarehouse() const { return isWarehouse; }
    ToolType NeededTool() const { return neededTool; }
    // Collectable and at least one unit not yet promised to a survivor.
    bool CanSelectResource() const { return iCollectable && freeCount > 0; }
    // An animal can be hunted while it has hit points.
    bool CanContinueHunt() const { return hp > 0; }

    template <class V>
    void Fields(V& v) {
        v("GetResourceType", resourceType);
        v("NeededTool", neededTool);
        v("IsWarehouse", isWarehouse);
    }

    ResourceType resourceType = ResourceType::None;
    ToolType neededTool = ToolType::None;
    bool isWarehouse = false;
    int currentCount = 0;
    int freeCount = 0;
    int hp = 0;
    bool iCollectable = false;
};

}  // namespace hl::game
