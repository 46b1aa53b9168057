#pragma once
// Put on a button whose tap deserves more than the pop every button gives: a few words rising
// from where the finger was (a newcomer's "+1 survivor") and, when set, a burst of particles at an
// object of the world. Only data; the tap feedback reads it when the button takes a tap.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/Types.h"

namespace hl::game {

class TapNote : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("note", note);
        v("burst", burst);
        v("burstAt", burstAt);
    }

    std::string note;
    ParticleType burst = ParticleType::None;
    Ref<GameObject> burstAt;  // where the burst plays, in the world; unset: no burst
};

}  // namespace hl::game
