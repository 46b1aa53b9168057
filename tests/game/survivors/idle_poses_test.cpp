// Survivors resting by the fire do not all stand warming their hands: each now and then sits
// down, stretches or turns to a neighbour, on its own time, and gets up when called to work.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "game/survivors/IdlePoseSelector.h"
#include "tests/game/survivors/PresentationKinds.h"
#include "tests/support/Frame.h"

namespace hl::game {
namespace {

const std::set<std::string> kPoses = {"SitByFire", "Stretch", "TalkLeft", "TalkRight"};

class IdlePoses : public ::testing::Test {
protected:
    IdlePoses() {
        testing::RegisterPresentationKinds(assetKinds, componentKinds);
        RegisterGameBehaviours(behaviours);
        controller = db.Load<AnimatorController>("animation/survivor.json");
    }

    // Survivors resting by the fire (the shipped animator, warming), as the hearth sees them.
    std::vector<Animator*> Resting(int count) {
        std::vector<Animator*> out;
        for (int i = 0; i < count; ++i) {
            auto* animator = scene.CreateObject("Survivor" + std::to_string(i))->AddComponent<Animator>();
            animator->controller = controller;
            animator->SetTrigger("StartWarm");
            out.push_back(animator);
        }
        return out;
    }
    // Per survivor, the states it was in, one a frame, for `seconds`.
    std::vector<std::vector<std::string>> Watch(const std::vector<Animator*>& survivors, float seconds) {
        std::vector<std::vector<std::string>> seen(survivors.size());
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            scene.Step(kFrame);
            for (std::size_t i = 0; i < survivors.size(); ++i) seen[i].emplace_back(survivors[i]->CurrentStateName());
        }
        return seen;
    }

    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    AssetDatabase db{HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds};
    const AnimatorController* controller = nullptr;
    StateBehaviourRegistry behaviours;
    Scene scene{11};
    AnimationSystem system{scene, &behaviours};
};

TEST_F(IdlePoses, ARestingSurvivorTakesVariedPosesAndComesBackToTheFireBetweenThem) {
    std::vector<Animator*> camp = Resting(6);
    const auto seen = Watch(camp, 180.0f);

    std::set<std::string> taken;
    std::vector<std::string> sequences;
    for (const auto& states : seen) {
        std::string sequence;
        std::string last;
        for (const std::string& s : states) {
            if (kPoses.count(s)) taken.insert(s);
            if (s != last && kPoses.count(s)) sequence += s + " ";
            EXPECT_TRUE(s == "Warm" || kPoses.count(s)) << "nothing but the fire and its poses: " << s;
            last = s;
        }
        EXPECT_GE(std::count(sequence.begin(), sequence.end(), ' '), 6) << "a pose every half minute at least";
        sequences.push_back(sequence);
    }
    EXPECT_EQ(taken, kPoses) << "every pose is taken by someone in three minutes";
    // Each keeps its own time: no two survivors go through the same poses at the same moments.
    for (std::size_t a = 0; a < seen.size(); ++a)
        for (std::size_t b = a + 1; b < seen.size(); ++b) EXPECT_NE(seen[a], seen[b]) << a << " and " << b;
}

TEST_F(IdlePoses, ASurvivorCalledToWorkGetsUpFromAnyPose) {
    for (const char* trigger : {"SitDown", "Stretch", "TalkLeft", "TalkRight"}) {
        SCOPED_TRACE(trigger);
        Animator* survivor = Resting(1).front();
        Watch({survivor}, 0.1f);
        survivor->SetTrigger(trigger);
        Watch({survivor}, 0.3f);
        ASSERT_TRUE(kPoses.count(std::string(survivor->CurrentStateName()))) << survivor->CurrentStateName();
        survivor->SetTrigger("FinishOperation");  // warmed, with a sub-task: off to work
        Watch({survivor}, 0.1f);
        EXPECT_EQ(survivor->CurrentStateName(), "Idle");
        survivor->gameObject().SetActive(false);
    }
}

// Turning for a word, each turns toward the one beside it: here A has B on its right (+x) and B,
// facing the other way, has A on its right too; C, alone across the camp, turns either way.
TEST_F(IdlePoses, ASurvivorTurningForAWordTurnsTowardItsNeighbour) {
    GameObject* camp = scene.CreateObject("Camp");
    auto place = [&](const char* name, Vec3 at, float yawDegrees) {
        GameObject* object = scene.CreateObject(name, camp);
        object->transform().SetPositionAndRotation(at, QuatFromEuler({0, yawDegrees, 0}));
        auto* animator = object->AddComponent<Animator>();
        animator->controller = controller;
        animator->SetTrigger("StartWarm");
        return animator;
    };
    Animator* a = place("A", {0, 0, 0}, 0);
    Animator* b = place("B", {1.5f, 0, 0}, 180);
    Animator* c = place("C", {40, 0, 0}, 0);
    std::map<std::string, std::set<std::string>> talks;
    for (int f = 0; f < 60 * 600; ++f) {
        scene.Step(kFrame);
        for (Animator* who : {a, b, c}) {
            const std::string state(who->CurrentStateName());
            if (state == "TalkLeft" || state == "TalkRight") talks[who->gameObject().Name()].insert(state);
        }
    }
    EXPECT_EQ(talks["A"], std::set<std::string>{"TalkRight"});
    EXPECT_EQ(talks["B"], std::set<std::string>{"TalkRight"});
    EXPECT_EQ(talks["C"], (std::set<std::string>{"TalkLeft", "TalkRight"})) << "nobody near: either way";
}

}  // namespace
}  // namespace hl::game
