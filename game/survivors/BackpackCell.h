#pragma once
// BackpackCell: one place on the survivor's back, with a model for each resource it can show.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/Types.h"

namespace hl::game {

struct CellUnit {
    ResourceType GetResourceType = ResourceType::None;
    Ref<GameObject> GetResModel;  // that resource's model in this cell

    template <class V>
    void Fields(V& v) {
        v("GetResourceType", GetResourceType);
        v("GetResModel", GetResModel);
    }
};

class BackpackCell : public Component {
public:
    std::vector<CellUnit> cellUnits;

    template <class V>
    void Fields(V& v) {
        v("cellUnits", cellUnits);
    }

    // Shows every model of `resource` and hides the others.
    void ShowCell(ResourceType resource);
    // Hides every model.
    void HideCell();
};

}  // namespace hl::game
