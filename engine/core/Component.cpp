#include "engine/core/Component.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace hl {
namespace {

#if !defined(NDEBUG) && defined(__GNUC__) && !defined(__clang__)
// GCC can name the function a virtual call would reach (a bound member function converted to a
// plain one); comparing it with the base's tells a class that kept the base's OnUpdate from an
// override that calls it. Other compilers skip the check.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
using UpdateFunction = void (*)(Component*);
bool UpdateIsOverridden(Component& c) {
    static Component plain;
    static const UpdateFunction base = (UpdateFunction)(plain.*(&Component::OnUpdate));
    return (UpdateFunction)(c.*(&Component::OnUpdate)) != base;
}
#pragma GCC diagnostic pop
#elif !defined(NDEBUG)
bool UpdateIsOverridden(Component&) { return false; }
#endif

}  // namespace

void Component::OnUpdate() {
    HL_ASSERT(!UpdateIsOverridden(*this),
              "an override of Component::OnUpdate called the base's, which tells the scene to stop updating it");
    idleUpdate_ = true;
}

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
