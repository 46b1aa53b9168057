#pragma once
// A building of the camp (one per building technology, and the trolley). This first version
// carries what the scene registry and the dispatcher read; the building's looks, basement,
// warehouse records and the trolley ride come with the world.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/Types.h"

namespace hl::game {

class GameTask;

class BuildingController : public Component {
public:
    // Raised when a warehouse building rises a level; warehouse nodes and cards refresh.
    static inline Event<> BuildWarehouseAction;

    ToolType NeededTool() const { return neededTool; }
    TechnologyType BuildingType() const { return buildingType; }
    int WorldEtapAvailability() const { return worldEtapAvailability; }
    // Where survivors stand to work at the building; the building itself when not set.
    Transform& ContactPoint() const { return contactPoint ? *contactPoint.Get() : transform(); }

    // The dispatcher tells the building about the global task. Overridden once buildings show
    // their construction state.
    virtual void ReactToGlobalTask(GameTask& task) { (void)task; }

    template <class V>
    void Fields(V& v) {
        v("NeededTool", neededTool);
        v("BuildingType", buildingType);
        v("WorldEtapAvailability", worldEtapAvailability);
        v("contactPoint", contactPoint);
    }

    ToolType neededTool = ToolType::None;
    TechnologyType buildingType = TechnologyType::None;
    int worldEtapAvailability = 1;
    Ref<Transform> contactPoint;
};

}  // namespace hl::game
