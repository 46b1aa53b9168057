#pragma once
// One resource counter: the resource's icon and a number, inside the cards, on the progress marker
// and on the trolley button.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Types.h"
#include "game/tasks/ResourceUnit.h"

namespace hl::game {

class ResourceStorage;

class ResourceViewer : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("resourceStorageSO", resourceStorageSO);
        v("resourceIcon", resourceIcon);
        v("resourceText", resourceText);
    }

    // The unit's icon and its count; shows the counter.
    void ShowRersource(const ResourceUnit& unit);
    // The type's icon and "current/need" (3/10); shows the counter.
    void ShowRersource(ResourceType type, int need, int current);
    void HideResource();

    ResourceStorage* resourceStorageSO = nullptr;
    Ref<Image> resourceIcon;
    Ref<Text> resourceText;

private:
    void ShowIconOf(ResourceType type);
};

}  // namespace hl::game
