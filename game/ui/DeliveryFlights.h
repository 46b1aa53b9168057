#pragma once
// Deliveries the player can follow: each unit put into a warehouse sends its resource's icon from
// that warehouse to the top-bar counter of the resource (through the info bar's coin flights,
// InfoBarController::FlyToCounterAction), which pulses when it lands. Only while the bar and that
// counter show: a unit put in while a list covers the bar just counts.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Types.h"
#include "game/ui/WHViewer.h"

namespace hl::game {

class DependencyContainer;
class PlayerStorage;
class ResourceStorage;

class DeliveryFlights : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("resourceStorageSO", resourceStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("counters", counters);
        v("targets", targets);
        v("rise", rise);
    }

    PlayerStorage* playerStorageSO = nullptr;
    const ResourceStorage* resourceStorageSO = nullptr;
    DependencyContainer* dependencyContainerSO = nullptr;
    std::vector<Ref<WHViewer>> counters;
    std::vector<Ref<RectTransform>> targets;  // where each counter's icons land, by index
    float rise = 2.0f;                        // world units above the warehouse's origin that a flight starts from

    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Delivered(TechnologyType warehouse);
};

}  // namespace hl::game
