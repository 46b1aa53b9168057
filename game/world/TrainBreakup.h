#pragma once
// The moment the intact train becomes the wreck: sits on the train beside its animator, and when
// the explosion's clip calls "Break" it hides the intact look and shows the broken one, so what
// rolls on after the blast is already the wreck the camp will keep. Which moment of the clip that
// is, is the animation's data. Main thread only.
#include <string>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hl::game {

class TrainBreakup : public Component, public AnimationEventReceiver {
public:
    Ref<GameObject> intactLook;
    Ref<GameObject> brokenLook;

    template <class V>
    void Fields(V& v) {
        v("intactLook", intactLook);
        v("brokenLook", brokenLook);
    }

    bool IsBroken() const { return broken_; }
    void OnAnimationEvent(const std::string& name) override;

private:
    bool broken_ = false;
};

}  // namespace hl::game
