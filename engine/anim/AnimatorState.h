#pragma once
// A state of an animator controller: which clip plays, how fast, whether it loops, and the
// behaviours that run while the animator is in it.
#include <string>
#include <vector>

namespace hl {

// Values for a behaviour's own fields, by field name. Numbers go to float and int fields, texts
// to string fields, flags to bool fields; a name the behaviour does not declare is an error.
struct BehaviourNumber {
    std::string name;
    float value = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("value", value);
    }
};

struct BehaviourText {
    std::string name;
    std::string value;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("value", value);
    }
};

struct BehaviourFlag {
    std::string name;
    bool value = false;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("value", value);
    }
};

// One behaviour attached to a state: its kind name (as registered in StateBehaviourRegistry) and
// the values of its fields. Fields not given keep the behaviour's C++ defaults.
struct StateBehaviourEntry {
    std::string kind;
    std::vector<BehaviourNumber> numbers;
    std::vector<BehaviourText> texts;
    std::vector<BehaviourFlag> flags;

    template <class V>
    void Fields(V& v) {
        v("kind", kind);
        v("numbers", numbers);
        v("texts", texts);
        v("flags", flags);
    }
};

struct AnimatorState {
    std::string name;
    std::string clip;    // name of a clip of the same controller
    float speed = 1.0f;  // multiplies the animator's playback speed for this state; >= 0
    bool loop = true;    // a looping clip wraps at its end; a non-looping one holds its last moment
    std::vector<StateBehaviourEntry> behaviours;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("clip", clip);
        v("speed", speed);
        v("loop", loop);
        v("behaviours", behaviours);
    }
};

}  // namespace hl
