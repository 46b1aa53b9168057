#pragma once
// InjuredSelectItem: shows the tool in the survivor's hand. The change shows from the next frame,
// not at once; when several requests arrive in one frame, the last one is what stays shown.
#include <vector>
#include "game/survivors/InjuredControllerParts.h"

#include "engine/async/Routine.h"
#include "engine/async/RoutineSet.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/Types.h"

namespace hl::game {

struct ToolTransform {
    ToolType GetToolType = ToolType::None;
    Ref<GameObject> ToolObject;  // the tool's model in the hand

    template <class V>
    void Fields(V& v) {
        v("GetToolType", GetToolType);
        v("ToolObject", ToolObject);
    }
};

class InjuredSelectItem : public Component, public SurvivorToolDisplay {
public:
    std::vector<ToolTransform> toolTransforms;

    template <class V>
    void Fields(V& v) {
        v("toolTransforms", toolTransforms);
    }

    // Shows the entries of `toolType` and hides every other one, one frame from now. Needs the
    // scene's routine scheduler; the wait ends with the component.
    void ItemShow(ToolType toolType) override;

private:
    Routine ShowNextFrame(ToolType toolType);
    void ShowNow(ToolType toolType);

    RoutineSet routines;
};

}  // namespace hl::game
