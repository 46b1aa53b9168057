#include "game/world/WHCell.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace hl::game {
namespace {

constexpr Vec3 kLeft{-1, 0, 0};

Quat QuarterTurns(int turns, const Vec3& axis) { return glm::angleAxis(glm::radians(90.0f * static_cast<float>(turns)), axis); }

}  // namespace

void WHCell::ShowCell() {
    if (Transform* unit = cellUnit.Get()) {
        Random& random = scene().random();
        // Each turn is about the unit's own axes, so it is applied on the right.
        unit->SetLocalRotation(unit->LocalRotation() * QuarterTurns(random.Range(0, 4), kUp));
        unit->SetLocalRotation(unit->LocalRotation() * QuarterTurns(random.Range(0, 4), kLeft));
        unit->gameObject().SetActive(true);
    }
    isVisible = true;
}

void WHCell::HideCell() {
    if (Transform* unit = cellUnit.Get()) unit->gameObject().SetActive(false);
    isVisible = false;
}

}  // namespace hl::game
