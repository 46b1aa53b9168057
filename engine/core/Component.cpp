/*
 * Reaches the transform and scene through the owning object, and has the scene run the hooks when
 * the enabled flag flips.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace hl {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored here, so IsActiveAndEnabled() sees the change even when no hook
    // runs.
    if (!owner_ || !owner_->born_ || !owner_->ActiveInHierarchy() || destroyed_) return;
    if (enabled) owner_->scene().RunEnable(*this);
    else owner_->scene().RunDisable(*this);
}

}  // namespace hl
