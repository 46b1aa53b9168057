#include "game/survivors/InjuredSelectItem.h"

#include "engine/async/Awaitables.h"

namespace hl::game {

void InjuredSelectItem::ItemShow(ToolType toolType) { routines.Start(ShowNextFrame(toolType)); }

Routine InjuredSelectItem::ShowNextFrame(ToolType toolType) {
    // The survivor picks its tool in the same frame that it changes its mind; waiting a frame
    // lets the last decision of the frame be the one that shows.
    co_await WaitSeconds(0);
    ShowNow(toolType);
}

void InjuredSelectItem::ShowNow(ToolType toolType) {
    for (ToolTransform& tool : toolTransforms)
        if (GameObject* object = tool.ToolObject.Get()) object->SetActive(tool.GetToolType == toolType);
}

}  // namespace hl::game
