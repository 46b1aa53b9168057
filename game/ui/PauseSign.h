#pragma once
// The dimmed "Paused" sign: shown while the application is paused (the window lost its focus or
// was minimised, a phone app went to the background), hidden again when it comes back. Hidden when
// created, so a camp never starts under it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hl::game {

class PauseSign : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("sign", sign);
    }

    Ref<GameObject> sign;

    void OnCreated() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace hl::game
