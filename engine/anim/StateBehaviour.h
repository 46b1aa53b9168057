#pragma once
// StateBehaviour: code attached to an animator state. Each animator makes its own instances
// (one per behaviour entry of each state, from the kind registry), so a behaviour may keep
// per-figure state such as a timer.
//
// Hooks, all called by the animator during its animation step:
//   OnStateEnter   when the animator enters the state (also when a trigger restarts it), after
//                  the previous state's OnStateExit and before the clip's events at time 0
//   OnStateUpdate  once per animation step in which the animator ends up in the state, after the
//                  step's clip events; deltaTime is the frame's delta in seconds (not scaled by
//                  the playback speed)
//   OnStateExit    when the animator leaves the state (also when it restarts it)
// A hook may set triggers and floats on the animator; a trigger set in OnStateUpdate is taken up
// at the next step. A hook may destroy the animator's object.
namespace hl {

class Animator;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, float /*deltaTime*/) {}
    virtual void OnStateExit(Animator& /*animator*/) {}
};

}  // namespace hl
