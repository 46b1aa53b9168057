#include "engine/camera/VirtualCamera.h"

namespace hl {
namespace {
// Only the order matters, never the value, so one counter for every scene is enough.
std::uint64_t lastActivation = 0;
}  // namespace

void VirtualCamera::OnEnabled() { activationOrder_ = ++lastActivation; }

void VirtualCamera::TrackTarget() {
    Transform* target = Follow.Get();
    if (!target) return;
    if (followRotation) transform().SetRotation(target->Rotation());
    transform().SetPosition(target->Position() + followOffset);
}

}  // namespace hl
