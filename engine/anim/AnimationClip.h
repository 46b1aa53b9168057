#pragma once
// A clip as the animator sees it: a length and named events at times within it. The poses
// themselves are the renderer's business; the animator only needs the clock.
#include <string>
#include <vector>

namespace hl {

// A named call at a moment of the clip. `name` is what receivers get (e.g. "Raise", "FootL").
struct AnimationEventKey {
    std::string name;
    float time = 0.0f;  // seconds from the clip's start, 0 <= time <= the clip's length

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("time", time);
    }
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;                    // seconds at playback speed 1; must be positive
    std::vector<AnimationEventKey> events;  // any order; equal times fire in this order

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("length", length);
        v("events", events);
    }
};

}  // namespace hl
