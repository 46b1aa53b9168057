/*
 * Turns the designer's lists into index-based tables and refuses them when a name, range or
 * reference is wrong. The work runs in a fixed order, parameters, clips, states, then transitions,
 * because states name clips, and transitions name both states and parameters. Each table keeps the
 * order of the list it came from, so one state index fits the clip, event, transition and
 * pose-only tables alike. The first mistake ends the build with an exception that carries its
 * place in the file. Behaviour kinds are checked by a separate call because that needs a registry.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/AnimatorParameterId.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/assets/LoadError.h"

namespace hl {

namespace {

// Shorter clips would let a looping state wrap so often that one frame could fire thousands of
// events; nothing a designer wants is that short.
constexpr float kMinClipLength = 0.001f;

// Errors name a list element by its path in the JSON file: Place("clips", 2) gives
// "/fields/clips/2", and callers append the member, such as "/name".
std::string Place(const std::string& list, std::size_t index) {
    return "/fields/" + list + "/" + std::to_string(index);
}

}  // namespace

std::string AnimatorController::DisplayName() const {
    return AssetPath().empty() ? std::string("(animator controller made in code)") : AssetPath();
}

void AnimatorController::OnLoaded() {
    try {
        Build();
    } catch (const AnimatorControllerError& e) {
        // The place and the problem are passed on separately instead of what(), whose text already
        // begins with the file name.
        throw LoadError(AssetPath(), e.Where(), e.Problem());
    }
}

void AnimatorController::Build() {
    // Dropped first, so a Build() that throws halfway leaves IsBuilt() false even if an earlier
    // one succeeded. The tables are emptied because the code below mostly appends, and a second
    // Build() would otherwise add to the old contents.
    built_ = false;
    stateByName_.clear();
    triggerIds_.clear();
    floatIds_.clear();
    stateClip_.clear();
    stateEvents_.clear();
    stateTransitions_.clear();
    builtTransitions_.clear();
    stateTimeOnlyPosed_.clear();

    const std::string file = DisplayName();
    auto fail = [&](const std::string& where, const std::string& problem) {
        throw AnimatorControllerError(file, where, problem);
    };

    // Parameters share one id space: a trigger and a float must not answer to the same id.
    std::unordered_map<int, std::string> idOwner;
    // Gives the id of a declared name and remembers its owner. A taken id means either the same
    // name again or two names whose hashes collide, and the stored owner tells which. The calls
    // run in list order, so a position in floatIds_ or triggerIds_ is also the position in the
    // designer's list.
    auto claimId = [&](const std::string& name, const std::string& where) {
        if (name.empty()) fail(where, "parameter without a name");
        int id = AnimatorParameterId(name);
        auto [it, fresh] = idOwner.emplace(id, name);
        if (!fresh) {
            if (it->second == name) fail(where, "parameter \"" + name + "\" declared twice");
            fail(where, "parameter \"" + name + "\" has the same id as \"" + it->second + "\"; rename one");
        }
        return id;
    };
    for (std::size_t i = 0; i < floatParameters.size(); ++i)
        floatIds_.push_back(claimId(floatParameters[i].name, Place("floatParameters", i) + "/name"));
    for (std::size_t i = 0; i < triggers.size(); ++i)
        triggerIds_.push_back(claimId(triggers[i], Place("triggers", i)));

    std::unordered_map<std::string, int> clipByName;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const AnimationClip& clip = clips[i];
        const std::string where = Place("clips", i);
        if (clip.name.empty()) fail(where + "/name", "clip without a name");
        if (!clipByName.emplace(clip.name, static_cast<int>(i)).second)
            fail(where + "/name", "clip \"" + clip.name + "\" declared twice");
        // isfinite is needed in these range checks because NaN compares false with everything, so
        // the comparisons alone would let it pass.
        if (!std::isfinite(clip.length) || clip.length < kMinClipLength)
            fail(where + "/length", "length must be at least " + std::to_string(kMinClipLength) + " seconds");
        for (std::size_t e = 0; e < clip.events.size(); ++e) {
            const AnimationEventKey& key = clip.events[e];
            const std::string at = where + "/events/" + std::to_string(e);
            if (key.name.empty()) fail(at + "/name", "event without a name");
            if (!std::isfinite(key.time) || key.time < 0.0f || key.time > clip.length)
                fail(at + "/time", "time must lie within the clip (0 to " + std::to_string(clip.length) + " seconds)");
        }
    }

    if (states.empty()) fail("/fields/states", "no states");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& state = states[i];
        const std::string where = Place("states", i);
        if (state.name.empty()) fail(where + "/name", "state without a name");
        // Such a state could not be told apart from the wildcard in a transition's `from`. Since
        // the name is refused, StateIndex() gives -1 for the wildcard below.
        if (state.name == AnimatorTransition::kAnyState)
            fail(where + "/name", std::string("\"") + AnimatorTransition::kAnyState + "\" is reserved");
        if (!stateByName_.emplace(state.name, static_cast<int>(i)).second)
            fail(where + "/name", "state \"" + state.name + "\" declared twice");
        auto clip = clipByName.find(state.clip);
        if (clip == clipByName.end()) fail(where + "/clip", "no clip named \"" + state.clip + "\"");
        if (!std::isfinite(state.speed) || state.speed < 0.0f) fail(where + "/speed", "speed must be 0 or more");
        for (std::size_t b = 0; b < state.behaviours.size(); ++b)
            if (state.behaviours[b].kind.empty())
                fail(where + "/behaviours/" + std::to_string(b) + "/kind", "behaviour without a kind");

        stateClip_.push_back(clip->second);
        // Sorts a copy, since several states may play the same clip and `clips` keeps the authored
        // order. Times 0.5, 0.2, 0.5 become 0.2 and then the two 0.5 events as they were written.
        std::vector<AnimationEventKey> events = clips[static_cast<std::size_t>(clip->second)].events;
        std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
        stateEvents_.push_back(std::move(events));
    }
    auto found = stateByName_.find(defaultState);
    if (found == stateByName_.end()) fail("/fields/defaultState", "no state named \"" + defaultState + "\"");
    defaultIndex_ = found->second;

    stateTransitions_.assign(states.size(), {});
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string where = Place("transitions", i);
        Transition built{};
        bool fromAny = t.from == AnimatorTransition::kAnyState;
        int from = StateIndex(t.from);
        if (!fromAny && from < 0) fail(where + "/from", "no state named \"" + t.from + "\"");
        built.target = StateIndex(t.to);
        if (built.target < 0) fail(where + "/to", "no state named \"" + t.to + "\"");
        built.triggerIndex = -1;
        if (!t.trigger.empty()) {
            built.triggerIndex = TriggerIndex(AnimatorParameterId(t.trigger));
            // An id match alone is not enough: collisions were checked only among declared names,
            // and a misspelt one could hash to the id of a real trigger. Comparing the text
            // settles it; float parameters get the same test below.
            if (built.triggerIndex < 0 || triggers[static_cast<std::size_t>(built.triggerIndex)] != t.trigger)
                fail(where + "/trigger", "no trigger named \"" + t.trigger + "\"");
        }
        built.exitTime = t.exitTime;
        if (fromAny && t.exitTime)
            fail(where + "/exitTime", "an exit time needs a source state; \"any state\" has no clip");
        for (std::size_t c = 0; c < t.conditions.size(); ++c) {
            const FloatCondition& cond = t.conditions[c];
            const std::string at = where + "/conditions/" + std::to_string(c);
            int index = FloatIndex(AnimatorParameterId(cond.parameter));
            if (index < 0 || floatParameters[static_cast<std::size_t>(index)].name != cond.parameter)
                fail(at + "/parameter", "no float parameter named \"" + cond.parameter + "\"");
            if (cond.mode != "greater" && cond.mode != "less")
                fail(at + "/mode", "mode must be \"greater\" or \"less\", not \"" + cond.mode + "\"");
            built.conditions.push_back({index, cond.mode == "greater", cond.threshold});
        }
        if (built.triggerIndex < 0 && !built.exitTime && built.conditions.empty())
            fail(where, "a transition needs a trigger, an exit time or a condition");
        builtTransitions_.push_back(std::move(built));
        // Here i is also the index in builtTransitions_, as each pass either appends one entry or
        // throws. With three states, transition 0 leaving state 1 and transition 1 from any state,
        // the lists become {1}, {0, 1} and {1}.
        for (std::size_t s = 0; s < states.size(); ++s)
            if (fromAny || static_cast<int>(s) == from) stateTransitions_[s].push_back(static_cast<int>(i));
    }
    // Needs the finished transition lists, because a single exit time on a way out makes the clip
    // time matter.
    for (std::size_t s = 0; s < states.size(); ++s) {
        bool posedOnly = stateEvents_[s].empty() && states[s].behaviours.empty();
        for (int t : stateTransitions_[s]) posedOnly = posedOnly && !builtTransitions_[Idx(t)].exitTime;
        stateTimeOnlyPosed_.push_back(posedOnly ? 1 : 0);
    }
    built_ = true;
}

// The created behaviours are dropped at once; only the exceptions from Create() count. This reads
// the designer's lists, not the built tables.
void AnimatorController::CheckBehaviours(const StateBehaviourRegistry& kinds) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        for (std::size_t b = 0; b < states[i].behaviours.size(); ++b)
            kinds.Create(states[i].behaviours[b],
                         DisplayName() + ": " + Place("states", i) + "/behaviours/" + std::to_string(b));
}

// A controller has a handful of parameters, asked for several times a frame by every animator: a
// walk along their ids beats hashing.
int AnimatorController::IndexOf(const std::vector<int>& ids, int parameterId) {
    // Build() refuses duplicate ids, so the first match is the only one.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == parameterId) return static_cast<int>(i);
    return -1;
}

int AnimatorController::StateIndex(std::string_view name) const {
    auto it = stateByName_.find(std::string(name));
    return it == stateByName_.end() ? -1 : it->second;
}

int AnimatorController::TriggerIndex(int parameterId) const {
    return IndexOf(triggerIds_, parameterId);
}

int AnimatorController::FloatIndex(int parameterId) const {
    return IndexOf(floatIds_, parameterId);
}

}  // namespace hl
