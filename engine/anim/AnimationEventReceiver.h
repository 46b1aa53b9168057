#pragma once
// AnimationEventReceiver: implemented by components that want the named calls of the clips
// played by an Animator on their own object ("Raise", "Finish", "FootL", ...). The animator calls
// every enabled receiver on its object, in component order, for every event it fires. A
// receiver ignores names it does not know.
#include <string>

namespace hl {

class AnimationEventReceiver {
public:
    virtual void OnAnimationEvent(const std::string& name) = 0;

protected:
    ~AnimationEventReceiver() = default;
};

}  // namespace hl
