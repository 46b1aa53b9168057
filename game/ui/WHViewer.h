#pragma once
// One warehouse counter of the top bar: the resource's icon and the warehouse's filled/total cells
// (12/20). It follows its warehouse's changes once bound, and stays hidden while the player has no
// warehouse for the resource.
//
// Life cycle: created -> listens for new warehouses (BuildingController::BuildWarehouseAction);
// SetWH (every panel refresh, every new warehouse) binds it to the player's current warehouse
// record, dropping the previous binding, so a reloaded player or a second refresh never leaves it
// listening twice or to a record that is gone; destroyed -> stops listening to both.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Types.h"

namespace hl::game {

class PlayerStorage;
class PlayerWarehouse;
class ResourceStorage;

class WHViewer : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("viewerResType", viewerResType);
        v("resourceStorageSO", resourceStorageSO);
        v("playerStorageSO", playerStorageSO);
        v("resourceIcon", resourceIcon);
        v("resourceText", resourceText);
    }

    void OnCreated() override;
    void OnEnabled() override;
    void OnDestroyed() override;

    void SetWH();
    // The bound warehouse, or null.
    PlayerWarehouse* ConcreteWH() const { return concreteWH_.lock().get(); }

    ResourceType viewerResType = ResourceType::None;
    ResourceStorage* resourceStorageSO = nullptr;
    PlayerStorage* playerStorageSO = nullptr;
    Ref<Image> resourceIcon;
    Ref<Text> resourceText;

private:
    void ShowRersource();
    void Unbind();

    std::weak_ptr<PlayerWarehouse> concreteWH_;
};

}  // namespace hl::game
