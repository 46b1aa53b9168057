#pragma once
// AnimatorController: the data asset behind an Animator (data/animation/*.json, kind
// "AnimatorController"). It holds the designer's lists as written, and after Build() the
// look-up tables every Animator using it reads each frame.
//
// Life cycle: fill the fields (the asset loader, or code in tests), then Build() once. The loader
// builds through OnLoaded(). Build() checks the lists and throws std::invalid_argument naming the
// asset file and the place ("animation/survivor.json: /fields/states/3/clip: no clip named
// \"axe\""). Animators accept only a built controller; do not edit or rebuild a controller while
// animators use it. The asset is shared read-only by every animator that uses it.
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorState.h"
#include "engine/anim/AnimatorTransition.h"
#include "engine/assets/DataAsset.h"

namespace hl {

// What Build() throws: its message reads "<file>: <where>: <problem>", and the parts are kept so
// the loader can hand them on as a LoadError.
class AnimatorControllerError : public std::invalid_argument {
public:
    AnimatorControllerError(const std::string& file, std::string where, std::string problem)
        : std::invalid_argument(file + ": " + where + ": " + problem),
          where_(std::move(where)),
          problem_(std::move(problem)) {}
    const std::string& Where() const { return where_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string where_;
    std::string problem_;
};

class StateBehaviourRegistry;

struct FloatParameter {
    std::string name;
    float defaultValue = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("defaultValue", defaultValue);
    }
};

class AnimatorController : public DataAsset {
public:
    // ---- designer data -------------------------------------------------------------------------
    std::string defaultState;  // where every animator begins
    std::vector<FloatParameter> floatParameters;
    std::vector<std::string> triggers;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    template <class V>
    void Fields(V& v) {
        v("defaultState", defaultState);
        v("floatParameters", floatParameters);
        v("triggers", triggers);
        v("clips", clips);
        v("states", states);
        v("transitions", transitions);
    }

    // Builds, and reports bad data as the LoadError that every other bad data file gives, so whoever
    // loads assets needs to catch only one kind of error.
    void OnLoaded() override;

    // Checks the lists and builds the tables below. Throws AnimatorControllerError (an
    // std::invalid_argument) on bad data.
    void Build();
    bool IsBuilt() const { return built_; }

    // Creates every state behaviour once with `kinds`, so an unknown kind or field shows up when
    // the game starts rather than when a figure first enters the state. Throws like Build().
    void CheckBehaviours(const StateBehaviourRegistry& kinds) const;

    // What errors call this controller: its file, or a stand-in for one made in code.
    std::string DisplayName() const;

    // ---- built tables (legal only after Build) -----------------------------------------------
    struct Condition {
        int floatIndex;
        bool greater;  // value > threshold; otherwise value < threshold
        float threshold;
    };
    struct Transition {
        int target;        // state index
        int triggerIndex;  // -1: no trigger asked for
        bool exitTime;
        std::vector<Condition> conditions;
    };

    int DefaultStateIndex() const { return defaultIndex_; }
    // -1 when absent.
    int StateIndex(std::string_view name) const;
    int TriggerIndex(int parameterId) const;
    int FloatIndex(int parameterId) const;
    const AnimationClip& ClipOfState(int state) const {
        return clips[static_cast<std::size_t>(stateClip_[Idx(state)])];
    }
    // The clip's events of a state, sorted by time (authored order among equal times).
    std::span<const AnimationEventKey> EventsOfState(int state) const { return stateEvents_[Idx(state)]; }
    // Transitions that may leave a state (its own and the "any state" ones), in list order.
    std::span<const int> TransitionsOfState(int state) const { return stateTransitions_[Idx(state)]; }
    const Transition& TransitionAt(int index) const { return builtTransitions_[Idx(index)]; }
    // Whether only the pose reads how far a state's clip has played: it fires no events, runs no
    // behaviours and is left by no exit time, so its clip time changes nothing but the picture.
    bool OnlyPoseReadsTime(int state) const { return stateTimeOnlyPosed_[Idx(state)] != 0; }

private:
    static std::size_t Idx(int i) { return static_cast<std::size_t>(i); }
    static int IndexOf(const std::vector<int>& ids, int parameterId);

    bool built_ = false;
    int defaultIndex_ = -1;
    std::unordered_map<std::string, int> stateByName_;
    std::vector<int> triggerIds_;  // each trigger's id, by index
    std::vector<int> floatIds_;    // each float's id, by index
    std::vector<int> stateClip_;
    std::vector<std::vector<AnimationEventKey>> stateEvents_;
    std::vector<std::vector<int>> stateTransitions_;
    std::vector<Transition> builtTransitions_;
    std::vector<char> stateTimeOnlyPosed_;
};

}  // namespace hl
