#pragma once
// What the survivor controller asks of the parts on its object: the animation driver, the tool
// in the hand, the backpack and the navigation agent. The controller reaches each part through
// one of these small interfaces, found on the component its template field names, so it does
// not depend on how the presentation or the navigation is built. A field whose component does
// not implement the interface counts as absent: the controller then skips that part.
#include <optional>

#include "engine/core/Math.h"
#include "game/core/Types.h"

namespace hl::game {

class UnitTask;

// The survivor's animation driver.
class SurvivorAnimationDriver {
public:
    // Walking speed blend, world units per second (0 stands).
    virtual void SetSpeed(float speed) = 0;
    virtual void StopMove() = 0;
    // Starts the work animation of `tool` (None starts nothing). Work animations call the
    // controller's Raise() at every stroke and FinishOperation() at the end of every cycle.
    virtual void StartOperation(ToolType tool) = 0;
    virtual void StopOperation() = 0;
    // Forgets a pending request to finish the operation.
    virtual void ClearResert() = 0;

protected:
    ~SurvivorAnimationDriver() = default;
};

// The tool shown in the hand.
class SurvivorToolDisplay {
public:
    virtual void ItemShow(ToolType tool) = 0;

protected:
    ~SurvivorToolDisplay() = default;
};

// The load shown on the back; null shows nothing.
class SurvivorBackpackDisplay {
public:
    virtual void ShowBackPack(const UnitTask* task) = 0;

protected:
    ~SurvivorBackpackDisplay() = default;
};

// The navigation agent; the component is enabled while the survivor walks. World units.
class SurvivorNavAgent {
public:
    virtual void SetDestination(const Vec3& destination) = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual Vec3 Velocity() const = 0;
    // Whether a path from the agent's position to `target` exists and is complete (a partial or
    // invalid path answers false).
    virtual bool CalculatePathComplete(const Vec3& target) const = 0;
    // The nearest point of the navigation mesh within `radius` of `position`, or none.
    virtual std::optional<Vec3> SamplePosition(const Vec3& position, float radius) const = 0;
    // Walks through the others (standing or walking) instead of steering round them.
    virtual void SetPassThrough(bool passThrough) = 0;

protected:
    ~SurvivorNavAgent() = default;
};

}  // namespace hl::game
