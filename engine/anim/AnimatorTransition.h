#pragma once
// A transition between states. It fires when everything it asks for holds at once:
//   - `trigger` (if not empty) is set; firing consumes it;
//   - `exitTime` (if true): the source state's clip has just reached its end (a looping clip at
//     the end of each cycle, a non-looping one from its end on);
//   - every float condition holds.
// A transition must ask for at least one of these, or it would fire at every moment.
// `from` is a state name or "any state". Transitions are tried in list order; the first that
// holds wins. Transitions are instant: the target's clip starts from its beginning, also when
// a trigger or an exit time leads back into the current state. A transition with neither (only
// conditions) never leads into the state the animator is already in, since it would restart it
// at every moment while the condition holds.
#include <string>
#include <vector>

namespace hl {

struct FloatCondition {
    std::string parameter;  // a float parameter of the controller
    std::string mode;       // "greater" (value > threshold) or "less" (value < threshold)
    float threshold = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("parameter", parameter);
        v("mode", mode);
        v("threshold", threshold);
    }
};

struct AnimatorTransition {
    static constexpr const char* kAnyState = "any state";

    std::string from;
    std::string to;
    std::string trigger;
    bool exitTime = false;
    std::vector<FloatCondition> conditions;

    template <class V>
    void Fields(V& v) {
        v("from", from);
        v("to", to);
        v("trigger", trigger);
        v("exitTime", exitTime);
        v("conditions", conditions);
    }
};

}  // namespace hl
