#pragma once
// IdlePoseSelector: an animator-state behaviour (kind "IdlePoseSelector") for a survivor resting
// by the fire. Now and then it takes up a pose of its own instead of only warming its hands: it
// sits down by the fire, stretches, or turns to the one beside it for a word: toward the nearest
// other survivor of its group (the objects beside it under the same parent) within `talkReach`,
// left or right as it stands there, and either way when nobody is that near.
// Every `minPoseTime`..`maxPoseTime` seconds spent in the state (drawn afresh each time the state
// is entered and after each draw) it draws one of those, by the weights below (a warm weight
// keeps it warming its hands for another while), and fires the pose's trigger: "SitDown",
// "Stretch", "TalkLeft" or "TalkRight". The pose states play out and return to the resting state
// by themselves (see data/animation/survivor.json), and a survivor called to work leaves any of
// them as it leaves the fire.
//
// Each survivor's animator has its own instance, and the draws come from the animator's scene,
// so the camp's idlers do not move in step and a seeded run repeats.
#include "engine/anim/AnimatorParameterId.h"
#include "engine/anim/StateBehaviour.h"

namespace hl::game {

class IdlePoseSelector : public StateBehaviour {
public:
    float minPoseTime = 4.0f;  // seconds
    float maxPoseTime = 10.0f;
    float sitWeight = 3.0f;
    float stretchWeight = 1.0f;
    float talkWeight = 2.0f;  // shared by the two sides
    float warmWeight = 1.0f;
    float talkReach = 4.0f;  // world units

    template <class V>
    void Fields(V& v) {
        v("minPoseTime", minPoseTime);
        v("maxPoseTime", maxPoseTime);
        v("sitWeight", sitWeight);
        v("stretchWeight", stretchWeight);
        v("talkWeight", talkWeight);
        v("warmWeight", warmWeight);
        v("talkReach", talkReach);
    }

    void OnStateEnter(Animator& animator) override;
    void OnStateUpdate(Animator& animator, float deltaTime) override;

    float Timer() const { return timer; }
    float Wait() const { return wait; }

private:
    void DrawWait(Animator& animator);
    // +1 when the nearest other within talkReach stands to the figure's right (+x), -1 to its
    // left, 0 when there is none.
    int NeighbourSide(const Animator& animator) const;

    static constexpr int sitKey = AnimatorParameterId("SitDown");
    static constexpr int stretchKey = AnimatorParameterId("Stretch");
    static constexpr int talkLeftKey = AnimatorParameterId("TalkLeft");
    static constexpr int talkRightKey = AnimatorParameterId("TalkRight");
    float timer = 0.0f;  // seconds in the state since the last draw
    float wait = 0.0f;   // seconds until the next draw
};

}  // namespace hl::game
