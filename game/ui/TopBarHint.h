#pragma once
// A line in the top bar while it has no counter to show (no warehouse is built yet), so the bar
// says what will fill it instead of lying there as an empty pill. Follows the counters' own
// showing and hiding, whoever decides it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/WHViewer.h"

namespace hl::game {

class TopBarHint : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("hint", hint);
        v("counters", counters);
    }

    Ref<GameObject> hint;
    std::vector<Ref<WHViewer>> counters;

    void OnEnabled() override;
    void OnUpdate() override;

private:
    void Follow();
};

}  // namespace hl::game
