#pragma once
// What the scene registry asks of the buildings and resource nodes it lists. The world's
// components answer it, so the registry finds a building by kind and a node by place without
// knowing them: the registry sits below the world that fills it.
#include "engine/core/Math.h"
#include "game/core/Types.h"

namespace hl::game {

class RegisteredBuilding {
public:
    virtual TechnologyType BuildingType() const = 0;
    // False once the building's object has been asked to go, before it is destroyed.
    virtual bool Standing() const = 0;

protected:
    ~RegisteredBuilding() = default;
};

class RegisteredNode {
public:
    virtual ResourceType GetResourceType() const = 0;
    virtual bool IsWarehouse() const = 0;
    // Holds units no survivor has been promised yet.
    virtual bool CanSelectResource() const = 0;
    // An animal with hit points left.
    virtual bool CanContinueHunt() const = 0;
    virtual Vec3 NodePosition() const = 0;

protected:
    ~RegisteredNode() = default;
};

}  // namespace hl::game
