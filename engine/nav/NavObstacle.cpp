/*
 * Joins the scene's NavWorld when enabled and leaves it when disabled or destroyed, so no dangling
 * pointer stays listed.
 */
#include "engine/nav/NavObstacle.h"

#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"

namespace hl {

NavObstacle::~NavObstacle() {
    if (world_) world_->Leave(*this);
}

void NavObstacle::OnEnabled() {
    if (auto* world = scene().GetService<NavWorld>()) world->Join(*this);
}

void NavObstacle::OnDisabled() {
    if (world_) world_->Leave(*this);
}

}  // namespace hl
