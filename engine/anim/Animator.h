#pragma once
// Animator: plays an AnimatorController on its object. The AnimationSystem advances every
// enabled animator once per frame, in the Animation stage; the animator then fires the clip
// events it crossed, in time order, to the AnimationEventReceiver components of its object and to
// the EventFired listeners.
//
// Timing (all in seconds):
//   - Clip time advances by frame delta x `speed` x the state's speed. A looping clip wraps at its
//     end and fires each of its events once per cycle; a non-looping clip stops at its end.
//   - An event at time 0 fires when the clip starts (entering the state, and at each wrap); an
//     event at the clip's length fires before the wrap. An event at 0 is never fired twice for
//     one start, and neither is one at the end for one cycle.
//   - Triggers set outside the animation step are taken up at the start of the next step: the
//     target clip starts at 0 and then gets that whole step. A trigger set by an event handler is
//     taken up at that event's moment, once every event of the same moment has fired, and the new
//     clip gets the rest of the step. So a work cycle restarted at its own end keeps an exact
//     period.
//   - Before its first step the animator is in its default state at time 0 (not yet entered).
//   - A disabled animator (or one on an inactive object) does not advance and keeps its state.
//
// An event handler may disable the animator, destroy its object (deferred or immediately) or
// change `controller`; the animator then fires nothing more in that step.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorParameterId.h"
#include "engine/anim/AnimatorPose.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace hl {

class AnimationSystem;
class AnimationEventReceiver;

class Animator : public Component {
public:
    // The controller asset (not owned; assets live for the whole run). Must be built. Changing it
    // starts the new controller afresh from its default state with default parameters.
    const AnimatorController* controller = nullptr;
    // Playback speed: multiplies clip time for every state. Negative values count as 0.
    float speed = 1.0f;

    template <class V>
    void Fields(V& v) {
        v("controller", controller);
        v("speed", speed);
    }

    ~Animator() override;

    // Every fired event's name, after the receivers on the object had it. For listeners that do
    // not sit on the animator's object; they must unsubscribe before they go.
    Event<const std::string&> EventFired;

    // ---- triggers ------------------------------------------------------------------------------
    // Answer false (and change nothing) when the controller has no such trigger.
    bool SetTrigger(int id);
    bool SetTrigger(std::string_view name) { return SetTrigger(AnimatorParameterId(name)); }
    bool ResetTrigger(int id);
    bool ResetTrigger(std::string_view name) { return ResetTrigger(AnimatorParameterId(name)); }
    bool IsTriggerSet(int id) const;
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(AnimatorParameterId(name)); }

    // ---- float parameters ----------------------------------------------------------------------
    // Sets the value at once. False when the controller has no such float.
    bool SetFloat(int id, float value);
    bool SetFloat(std::string_view name, float value) { return SetFloat(AnimatorParameterId(name), value); }
    // One damped update toward `target` over `deltaTime` seconds, by exponential smoothing with
    // time constant `dampTime` seconds:
    //     value = target + (value - target) * exp(-deltaTime / dampTime)
    // It never overshoots, closes 63% of the gap per `dampTime` of updates, and gives the same
    // result however the time is cut into frames. dampTime <= 0 sets the target at once;
    // deltaTime <= 0 changes nothing.
    bool SetFloat(int id, float target, float dampTime, float deltaTime);
    bool SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
        return SetFloat(AnimatorParameterId(name), target, dampTime, deltaTime);
    }
    // The value, or 0 when the controller has no such float.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(AnimatorParameterId(name)); }

    // ---- playback ------------------------------------------------------------------------------
    // The current state's name; empty without a controller.
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view name) const { return controller && CurrentStateName() == name; }
    // Seconds of clip time into the current cycle.
    float StateTime() const { return static_cast<float>(time_); }
    // Completed cycles plus the fraction of the current one (a non-looping clip holds at 1).
    float NormalizedTime() const;
    AnimatorPose Pose() const;

    // Advances by `deltaTime` seconds of frame time. The AnimationSystem calls it; call it by hand
    // only for an animator that no system steps. Does nothing while disabled.
    void Advance(float deltaTime);

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class AnimationSystem;

    // Binds to `controller` when it changed (fresh state and parameters); false without one.
    // Refuses to rebind in the middle of this animator's own step.
    bool Bind();
    // Whether the animator outlived what a step called: watched from the step's first call out
    // (an event, a behaviour), so a quiet step, most of them, touches no shared count.
    class Watched {
    public:
        explicit Watched(const Animator& animator) : animator_(animator) {}
        void BeforeCallOut() {
            if (armed_) return;
            life_ = animator_.GetLifetime().Watch();
            armed_ = true;
        }
        bool Freed() const { return armed_ && life_.expired(); }

    private:
        const Animator& animator_;  // touched only before a call out, while it surely lives
        std::weak_ptr<const void> life_;
        bool armed_ = false;
    };
    // Whether a step may go on: the animator still exists, runs, and kept its controller.
    static bool StillRunning(const Animator* self, const Watched& life);
    // The steps below return false when the animator must stop at once; they touch nothing of
    // the animator after it was destroyed.
    bool Step(double deltaTime, Watched& life);
    bool EnterState(int state, Watched& life);
    bool FireStartEvents(Watched& life);
    bool ApplyTransitions(bool atClipEnd, bool& changed, Watched& life);
    bool Fire(const std::string& name, Watched& life);
    int FindTransition(bool atClipEnd) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    void CreateBehaviours();
    bool Unbound() const { return !controller || controller != bound_; }
    // Resting: the system passes the animator by until Wake, which whatever could move it on calls.
    void Rest();
    void Wake() {
        if (resting_) StopResting();
    }
    void StopResting();

    const AnimatorController* bound_ = nullptr;
    std::vector<float> floats_;
    std::vector<char> triggers_;
    int state_ = -1;
    double time_ = 0.0;          // clip seconds into the current cycle
    int cycles_ = 0;             // completed cycles of the current state
    std::size_t nextEvent_ = 0;  // index into the state's sorted events
    bool entered_ = false;       // the first state's enter hooks and start events ran
    bool holding_ = false;       // a non-looping clip at its end
    bool behavioursMade_ = false;
    std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours_;  // per state

    // FindTransition away from the clip's end found none, and no state, trigger or float changed
    // since.
    mutable bool noTransitionYet_ = false;
    int transitionsThisMoment_ = 0;
    bool stepping_ = false;
    bool drawn_ = true;  // the scene's answer at this step's start
    bool warnedTransitionLoop_ = false;
    AnimationSystem* system_ = nullptr;
    std::size_t systemSlot_ = 0;
    bool resting_ = false;
    struct Receiver {
        std::weak_ptr<const void> life;
        Component* component;
        AnimationEventReceiver* receiver;
    };
    std::vector<Receiver> receivers_;  // scratch for one event
};

}  // namespace hl
