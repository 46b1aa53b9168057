#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace hl {

namespace {

// Float clip times drift by a few ulps over many frames; an event this close to the step's end
// counts as reached, so an event at 0.5 s fires on frame 30 of 1/60 s steps, not frame 31.
constexpr double kMomentEpsilon = 1e-6;
// Transitions taken without clip time passing; more means two states hand over to each other
// forever (a restart in an event at time 0, a condition ping-pong). The rest waits for time to pass.
constexpr int kMaxTransitionsPerMoment = 16;

}  // namespace

// Leaves a null in the system's list, so a step that is walking the list skips this animator.
Animator::~Animator() {
    if (system_) system_->Unregister(this);
}

void Animator::OnEnabled() {
    if (auto* system = scene().GetService<AnimationSystem>()) system->Register(this);
}

void Animator::OnDisabled() {
    if (system_) system_->Unregister(this);
}

// True when bound to a built controller. With the same controller nothing is reset, so calling
// this from every setter is cheap. A null controller drops the old binding and answers false.
bool Animator::Bind() {
    if (controller == bound_) return bound_ != nullptr;
    // A running step holds references and indices into the old controller, so the switch waits for
    // the next call after it.
    if (stepping_) return false;
    // Unbound before the check below can throw, so a later call tries again instead of taking the
    // controller as bound.
    bound_ = nullptr;
    behaviours_.clear();
    behavioursMade_ = false;
    entered_ = false;
    if (!controller) return false;
    if (!controller->IsBuilt())
        throw std::logic_error("Animator on \"" + gameObject().Path() + "\": controller " + controller->DisplayName() +
                               " is not built");
    bound_ = controller;
    floats_.clear();
    for (const FloatParameter& p : bound_->floatParameters) floats_.push_back(p.defaultValue);
    triggers_.assign(bound_->triggers.size(), 0);
    state_ = bound_->DefaultStateIndex();
    noTransitionYet_ = false;
    time_ = 0.0;
    cycles_ = 0;
    nextEvent_ = 0;
    holding_ = false;
    return true;
}

// ---- parameters ---------------------------------------------------------------------------------

bool Animator::SetTrigger(int id) {
    if (!Bind()) return false;
    int index = bound_->TriggerIndex(id);
    if (index < 0) return false;
    triggers_[static_cast<std::size_t>(index)] = 1;
    noTransitionYet_ = false;
    Wake();
    return true;
}

bool Animator::ResetTrigger(int id) {
    if (!Bind()) return false;
    int index = bound_->TriggerIndex(id);
    if (index < 0) return false;
    triggers_[static_cast<std::size_t>(index)] = 0;
    noTransitionYet_ = false;
    Wake();
    return true;
}

bool Animator::IsTriggerSet(int id) const {
    if (Unbound()) return false;
    int index = bound_->TriggerIndex(id);
    return index >= 0 && triggers_[static_cast<std::size_t>(index)] != 0;
}

bool Animator::SetFloat(int id, float value) {
    if (!Bind()) return false;
    int index = bound_->FloatIndex(id);
    if (index < 0) return false;
    if (floats_[static_cast<std::size_t>(index)] != value) {
        noTransitionYet_ = false;
        Wake();
    }
    floats_[static_cast<std::size_t>(index)] = value;
    return true;
}

bool Animator::SetFloat(int id, float target, float dampTime, float deltaTime) {
    if (!Bind()) return false;
    int index = bound_->FloatIndex(id);
    if (index < 0) return false;
    float& value = floats_[static_cast<std::size_t>(index)];
    const float before = value;
    if (dampTime <= 0.0f)
        value = target;
    else if (deltaTime > 0.0f)
        value = target + (value - target) * std::exp(-deltaTime / dampTime);
    if (value != before) {
        noTransitionYet_ = false;
        Wake();
    }
    return true;
}

float Animator::GetFloat(int id) const {
    if (!controller || !controller->IsBuilt()) return 0.0f;
    int index = controller->FloatIndex(id);
    if (index < 0) return 0.0f;
    // Being const, this cannot bind, so it reads the default that binding would copy.
    if (Unbound()) return controller->floatParameters[static_cast<std::size_t>(index)].defaultValue;
    return floats_[static_cast<std::size_t>(index)];
}

// ---- queries ------------------------------------------------------------------------------------

std::string_view Animator::CurrentStateName() const {
    if (!controller || !controller->IsBuilt()) return {};
    int state = Unbound() ? controller->DefaultStateIndex() : state_;
    return controller->states[static_cast<std::size_t>(state)].name;
}

float Animator::NormalizedTime() const {
    if (Unbound()) return 0.0f;
    if (holding_) return 1.0f;
    // With 2 cycles done and 0.5 s into a 2 s clip this gives 2.25; Pose gives 0.25 for the same
    // moment.
    return static_cast<float>(cycles_ + time_ / bound_->ClipOfState(state_).length);
}

AnimatorPose Animator::Pose() const {
    if (!controller || !controller->IsBuilt()) return {};
    if (Unbound()) return {controller->ClipOfState(controller->DefaultStateIndex()).name, 0.0f};
    const AnimationClip& clip = bound_->ClipOfState(state_);
    return {clip.name, static_cast<float>(std::clamp(time_ / clip.length, 0.0, 1.0))};
}

// ---- the step -----------------------------------------------------------------------------------

void Animator::Rest() {
    if (resting_ || !system_) return;
    resting_ = true;
    system_->resting_[systemSlot_] = 1;
}

void Animator::StopResting() {
    resting_ = false;
    if (system_) system_->resting_[systemSlot_] = 0;
}

bool Animator::StillRunning(const Animator* self, const Watched& life) {
    if (life.Freed()) return false;  // freed: `self` must not be touched
    // A handler that swapped `controller` stops the step here, because the step's indices belong
    // to the old one; the next Advance binds the new one.
    return self->IsActiveAndEnabled() && !self->gameObject().IsDestroyRequested() && self->controller == self->bound_;
}

void Animator::Advance(float deltaTime) {
    // The system steps only animators between their OnEnabled and OnDisabled, so this asks the
    // component's own flag rather than each of its parents.
    if (stepping_ || !Running() || gameObject().IsDestroyRequested()) return;
    if (!Bind()) return;
    if (!behavioursMade_) CreateBehaviours();
    Watched life(*this);
    drawn_ = scene().Drawn();
    stepping_ = true;
    transitionsThisMoment_ = 0;
    Step(std::max(0.0, static_cast<double>(deltaTime)), life);
    if (!life.Freed()) stepping_ = false;
}

void Animator::CreateBehaviours() {
    // Drops what an earlier attempt left behind if Create threw halfway; the made flag is set only
    // after the last behaviour.
    behaviours_.clear();
    behaviours_.resize(bound_->states.size());
    const StateBehaviourRegistry* kinds = system_ ? system_->Kinds() : nullptr;
    for (std::size_t s = 0; s < bound_->states.size(); ++s) {
        const auto& entries = bound_->states[s].behaviours;
        for (std::size_t b = 0; b < entries.size(); ++b) {
            std::string where =
                bound_->DisplayName() + ": /fields/states/" + std::to_string(s) + "/behaviours/" + std::to_string(b);
            // Checked per entry, so a controller without behaviours runs without a registry.
            if (!kinds)
                throw std::logic_error(where + ": state behaviours need an animation system with a behaviour registry");
            behaviours_[s].push_back(kinds->Create(entries[b], where));
        }
    }
    behavioursMade_ = true;
}

bool Animator::Step(double deltaTime, Watched& life) {
    bool changed = false;
    if (!entered_) {
        entered_ = true;
        if (!EnterState(state_, life)) return false;
    }
    if (!ApplyTransitions(holding_, changed, life)) return false;
    // Nothing in the step below could change the state (nothing is called out, no exit is due):
    // where no one sees the pose, the clip time need not move. Until a trigger or a float changes,
    // the next steps would find no transition either, so the animator rests.
    if (!drawn_ && bound_->OnlyPoseReadsTime(state_)) {
        if (noTransitionYet_ && !holding_) Rest();
        return true;
    }

    double remaining = deltaTime;  // frame seconds still to play
    for (;;) {
        if (holding_) break;
        const double rate =
            static_cast<double>(std::max(0.0f, speed)) * bound_->states[static_cast<std::size_t>(state_)].speed;
        if (rate <= 0.0) break;
        const AnimationClip& clip = bound_->ClipOfState(state_);
        const auto events = bound_->EventsOfState(state_);
        const double reach = time_ + remaining * rate;
        const bool atEvent = nextEvent_ < events.size();
        const double next = atEvent ? events[nextEvent_].time : clip.length;
        if (next > reach + kMomentEpsilon) {
            time_ = reach;
            break;
        }
        if (next > time_) {
            remaining = std::max(0.0, remaining - (next - time_) / rate);
            time_ = next;
            transitionsThisMoment_ = 0;
        }
        if (atEvent) {
            // Every event of this moment fires before the triggers they set are taken up.
            while (nextEvent_ < events.size() && events[nextEvent_].time <= next + kMomentEpsilon) {
                const std::string& name = events[nextEvent_].name;  // lives in the asset
                ++nextEvent_;
                if (!Fire(name, life)) return false;
            }
            if (!ApplyTransitions(false, changed, life)) return false;
            continue;
        }
        // The clip's end: an exit-time transition, else a wrap or a hold.
        changed = false;
        if (!ApplyTransitions(true, changed, life)) return false;
        if (changed) continue;
        if (bound_->states[static_cast<std::size_t>(state_)].loop) {
            ++cycles_;
            time_ = 0.0;
            nextEvent_ = 0;
            if (!FireStartEvents(life)) return false;
            if (!ApplyTransitions(false, changed, life)) return false;
        } else {
            time_ = clip.length;
            holding_ = true;
        }
    }

    const int state = state_;
    if (!behaviours_[static_cast<std::size_t>(state)].empty()) life.BeforeCallOut();
    for (std::size_t i = 0; i < behaviours_[static_cast<std::size_t>(state)].size(); ++i) {
        behaviours_[static_cast<std::size_t>(state)][i]->OnStateUpdate(*this, static_cast<float>(deltaTime));
        if (!StillRunning(this, life) || state_ != state) return false;
    }
    return true;
}

// Resets the clock before any hook runs, so hooks see the new state at time 0. Exit hooks of the
// old state are the caller's job, as is taking up triggers set in here.
bool Animator::EnterState(int state, Watched& life) {
    state_ = state;
    noTransitionYet_ = false;
    time_ = 0.0;
    cycles_ = 0;
    nextEvent_ = 0;
    holding_ = false;
    life.BeforeCallOut();
    for (std::size_t i = 0; i < behaviours_[static_cast<std::size_t>(state)].size(); ++i) {
        behaviours_[static_cast<std::size_t>(state)][i]->OnStateEnter(*this);
        if (!StillRunning(this, life)) return false;
    }
    return FireStartEvents(life);
}

// Moves nextEvent_ past the events at time 0, so the main loop does not meet them again in this
// cycle.
bool Animator::FireStartEvents(Watched& life) {
    const auto events = bound_->EventsOfState(state_);
    while (nextEvent_ < events.size() && events[nextEvent_].time <= 0.0f) {
        const std::string& name = events[nextEvent_].name;
        ++nextEvent_;
        if (!Fire(name, life)) return false;
    }
    return true;
}

bool Animator::ApplyTransitions(bool atClipEnd, bool& changed, Watched& life) {
    for (;;) {
        const int index = FindTransition(atClipEnd || holding_);
        if (index < 0) return true;
        if (transitionsThisMoment_ >= kMaxTransitionsPerMoment) {
            if (!warnedTransitionLoop_) {
                warnedTransitionLoop_ = true;
                // Built by appending: g++ 12 at -O3 misreads a chain of + on a one-char literal.
                std::string message = gameObject().Path();
                message.append(" (").append(bound_->DisplayName());
                message.append("): states keep handing over without time passing; check the transitions");
                log::Warn("anim", message);
            }
            return true;
        }
        ++transitionsThisMoment_;
        const AnimatorController::Transition& t = bound_->TransitionAt(index);
        if (t.triggerIndex >= 0) triggers_[static_cast<std::size_t>(t.triggerIndex)] = 0;
        changed = true;
        const int leaving = state_;
        life.BeforeCallOut();
        for (std::size_t i = 0; i < behaviours_[static_cast<std::size_t>(leaving)].size(); ++i) {
            behaviours_[static_cast<std::size_t>(leaving)][i]->OnStateExit(*this);
            if (!StillRunning(this, life)) return false;
        }
        if (!EnterState(t.target, life)) return false;
        atClipEnd = false;
    }
}

int Animator::FindTransition(bool atClipEnd) const {
    // Away from the clip's end the answer hangs only on the state, the triggers and the floats:
    // an animator waiting in a state (most of a camp's, idle until hit) asks once, not each frame.
    if (!atClipEnd && noTransitionYet_) return -1;
    for (int index : bound_->TransitionsOfState(state_)) {
        const AnimatorController::Transition& t = bound_->TransitionAt(index);
        if (t.exitTime && !atClipEnd) continue;
        if (t.triggerIndex >= 0 && !triggers_[static_cast<std::size_t>(t.triggerIndex)]) continue;
        // A transition on conditions alone back to its own state would restart the clip at every
        // check while they hold, so it is passed over; a trigger or an exit time may restart a
        // state.
        if (t.triggerIndex < 0 && !t.exitTime && t.target == state_) continue;
        if (!ConditionsHold(t)) continue;
        return index;
    }
    if (!atClipEnd) noTransitionYet_ = true;
    return -1;
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const AnimatorController::Condition& c : t.conditions) {
        const float value = floats_[static_cast<std::size_t>(c.floatIndex)];
        // Both tests are strict, so a value equal to the threshold meets neither, and NaN fails
        // both. An empty list holds.
        if (c.greater ? !(value > c.threshold) : !(value < c.threshold)) return false;
    }
    return true;
}

bool Animator::Fire(const std::string& name, Watched& life) {
    life.BeforeCallOut();
    // The list is gathered before the first call because a receiver may add or remove components;
    // one added now first hears the next event.
    receivers_.clear();
    for (const auto& component : gameObject().Components())
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component.get()))
            receivers_.push_back({component->GetLifetime().Watch(), component.get(), receiver});
    const std::size_t count = receivers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A receiver may have destroyed this animator; check before touching the scratch list.
        if (!StillRunning(this, life)) return false;
        const Receiver& r = receivers_[i];
        // An earlier receiver may have destroyed or disabled this one, so it is tested just before
        // its call.
        if (r.life.expired() || !r.component->WasCreated() || !r.component->Enabled()) continue;
        r.receiver->OnAnimationEvent(name);
    }
    if (!StillRunning(this, life)) return false;
    EventFired.Raise(name);
    return StillRunning(this, life);
}

}  // namespace hl
