// The beast's loop over its waypoints, its pace and turning, its rests, and its footfalls.
#include "game/world/BeastController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/async/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraController.h"
#include "game/core/GameEvents.h"
#include "game/survivors/StepController.h"
#include "tests/support/Frame.h"

namespace hl::game {
namespace {

// The shipped beast's shape: idle below "Speed" 0.1, a walk with a left and a right footfall.
AnimatorController BeastAnimation() {
    AnimatorController c;
    c.defaultState = "Idle";
    c.floatParameters = {{"Speed", 0.0f}};
    // The footfalls are 0.7 seconds apart, also across the loop: from 1.05 to the end at 1.4 and
    // on to 0.35 is 0.7 again.
    c.clips = {{"idle", 2.5f, {}}, {"walk", 1.4f, {{"FootL", 0.35f}, {"FootR", 1.05f}}}};
    c.states = {{"Idle", "idle", 1.0f, true, {}}, {"Walk", "walk", 1.0f, true, {}}};
    // Both comparisons are strict, so at exactly 0.1 neither transition applies and the current
    // state is kept.
    c.transitions = {{"Idle", "Walk", "", false, {{"Speed", "greater", 0.1f}}},
                     {"Walk", "Idle", "", false, {{"Speed", "less", 0.1f}}}};
    c.Build();
    return c;
}

class BeastWalk : public ::testing::Test {
protected:
    // The body and the waypoints are siblings under the root, so the waypoints stay put while the
    // body walks. The root stands at the origin, which makes their local positions equal to world
    // positions. Everything is wired while dormant and then born together.
    void Build(const std::vector<Vec3>& points, Vec3 start = {0, 0, -20}) {
        GameObject* root = scene.CreateDormant("Beast");
        body = scene.CreateDormant("Body", root);
        body->transform().SetLocalPosition(start);
        mover = body->AddComponent<CharacterMover>();
        // The scene holds no ground, so the mover must not depend on colliders to stand on.
        mover->useGroundColliders = false;
        animator = body->AddComponent<Animator>();
        animator->controller = &animation;
        feet = body->AddComponent<BeastAnimatorController>();
        feet->beastAnimator = animator;
        GameObject* left = scene.CreateDormant("FootL", body);
        left->transform().SetLocalPosition({-1, 0, 0});
        GameObject* right = scene.CreateDormant("FootR", body);
        right->transform().SetLocalPosition({1, 0, 0});
        feet->leftStep = &left->transform();
        feet->rightStep = &right->transform();
        beast = root->AddComponent<BeastController>();
        beast->beastController = mover;
        beast->beastBody = &body->transform();
        beast->beastAnimator = feet;
        for (std::size_t i = 0; i < points.size(); ++i) {
            GameObject* p = scene.CreateDormant("P" + std::to_string(i), root);
            p->transform().SetLocalPosition(points[i]);
            beast->waypoints.emplace_back(&p->transform());
        }
        scene.Birth(root);
    }

    // Frames until the beast next starts a rest; the waypoint it rests at.
    int NextRest(int limit = 60 * 60) {
        // Looks for the frame in which ICanMove() goes from true to false. Called during a rest,
        // it first steps through what is left of that rest, so repeated calls return successive
        // stops. After `limit` frames, one minute by default, it gives up with -1.
        for (int i = 0; i < limit; ++i) {
            bool walking = beast->ICanMove();
            scene.Step(kFrame);
            if (walking && !beast->ICanMove()) return beast->CurrentPoint();
        }
        return -1;
    }

    // Declared before the scene so that it outlives the Animator, which keeps a pointer to it.
    AnimatorController animation = BeastAnimation();
    Scene scene;
    RoutineScheduler routines{scene};
    AnimationSystem animationSystem{scene};
    GameObject* body = nullptr;
    CharacterMover* mover = nullptr;
    Animator* animator = nullptr;
    BeastAnimatorController* feet = nullptr;
    BeastController* beast = nullptr;
};

TEST_F(BeastWalk, FewerThanTwoWaypointsHideTheBeast) {
    for (std::size_t count : {0u, 1u}) {
        SCOPED_TRACE(count);
        Build(std::vector<Vec3>(count, Vec3{0, 0, 10}));
        GameManagerEvents::LevelStartAction.Raise();
        EXPECT_FALSE(body->ActiveSelf());
        Vec3 before = body->transform().Position();
        for (int i = 0; i < 120; ++i) scene.Step(kFrame);
        EXPECT_EQ(body->transform().Position(), before);
        // Only the body was hidden; the root is destroyed so that this beast does not hear the
        // next round's level start.
        scene.DestroyImmediate(&beast->gameObject());
    }
}

TEST_F(BeastWalk, StaysStillUntilTheLevelStarts) {
    Build({{0, 0, 10}, {10, 0, 10}});
    for (int i = 0; i < 120; ++i) scene.Step(kFrame);
    EXPECT_EQ(body->transform().Position(), (Vec3{0, 0, -20}));
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(BeastWalk, VisitsTheWaypointsInOrderAndStartsOverAfterTheLast) {
    Build({{0, 0, 10}, {20, 0, 10}, {20, 0, -10}});
    GameManagerEvents::LevelStartAction.Raise();
    std::vector<int> visits;
    // Seven stops cover two full rounds of three waypoints and the return to the first.
    for (int i = 0; i < 7; ++i) visits.push_back(NextRest());
    EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

TEST_F(BeastWalk, RestsALittleOverThreeSecondsAtEachWaypoint) {
    Build({{0, 0, 10}, {20, 0, 10}});
    GameManagerEvents::LevelStartAction.Raise();
    ASSERT_EQ(NextRest(), 0);
    Vec3 resting = body->transform().Position();
    EXPECT_LT(glm::distance(resting, Vec3{0, 0, 10}), 1.0f);
    int frames = 0;
    // The cap of 600 frames keeps a beast that never moves again from hanging the test.
    while (!beast->ICanMove() && frames < 600) {
        scene.Step(kFrame);
        ++frames;
        if (frames == 120) {
            EXPECT_LT(animator->GetFloat("Speed"), 0.01f) << "the walk animation stops";
        }
    }
    // 180 frames make 3 seconds, and the rest ends only once that time is exceeded, so 181 is the
    // earliest frame.
    EXPECT_GE(frames, 181);  // over 3 s of frames
    EXPECT_LE(frames, 182);
    EXPECT_EQ(body->transform().Position(), resting);
    // The index has moved on by the end of the rest; when the rest began it still named waypoint
    // 0.
    EXPECT_EQ(beast->CurrentPoint(), 1);
}

TEST_F(BeastWalk, StartingBesideTheFirstWaypointRestsThereFirst) {
    Build({{0, 0, 0.5f}, {20, 0, 0}}, {0, 0, 0});
    GameManagerEvents::LevelStartAction.Raise();
    // Half a unit away already counts as arrived, so the first frame begins a rest without taking
    // a step.
    scene.Step(kFrame);
    EXPECT_FALSE(beast->ICanMove());
    EXPECT_EQ(body->transform().Position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(NextRest(), 1);
    EXPECT_LT(glm::distance(body->transform().Position(), Vec3{20, 0, 0}), 1.0f);
}

TEST_F(BeastWalk, WalksEightUnitsASecondOnTheGroundAndTurnsAtMostOnePointEightRadiansASecond) {
    // The second waypoint is high up and behind: the climb is dropped, and the turn is gradual.
    Build({{0, 0, 100}, {0, 30, -100}}, {0, 0, 0});
    GameManagerEvents::LevelStartAction.Raise();
    scene.Step(kFrame);
    // One frame at 8 units a second is about 0.133 units.
    EXPECT_NEAR(body->transform().Position().z, 8.0f / 60.0f, 1e-4f);
    ASSERT_EQ(NextRest(), 0);
    while (!beast->ICanMove()) scene.Step(kFrame);
    Vec3 previousForward = body->transform().Forward();
    // A half turn at 1.8 radians a second takes about 105 frames, so these 30 all lie within the
    // turn.
    for (int i = 0; i < 30; ++i) {
        Vec3 before = body->transform().Position();
        scene.Step(kFrame);
        Vec3 step = body->transform().Position() - before;
        // The velocity aims at the waypoint in 3D; only its ground part is walked.
        Vec3 aim = glm::normalize(Vec3{0, 30, -100} - before) * 8.0f;
        // Near z = 99 the aim is along (0, 30, -199), of which a share of about 0.989 lies on the
        // ground. That leaves about 7.91 units a second, or 0.132 a frame instead of 0.133.
        EXPECT_NEAR(glm::length(Vec3{step.x, 0, step.z}), glm::length(Vec3{aim.x, 0, aim.z}) / 60.0f, 1e-4f);
        EXPECT_LT(glm::length(Vec3{step.x, 0, step.z}), 8.0f / 60.0f);
        EXPECT_NEAR(body->transform().Position().y, 0.0f, 1e-4f);
        Vec3 forward = body->transform().Forward();
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp.
        float turned = std::acos(glm::clamp(glm::dot(previousForward, forward), -1.0f, 1.0f));
        EXPECT_LE(turned, 1.8f / 60.0f + 1e-4f);
        previousForward = forward;
    }
}

TEST_F(BeastWalk, EveryFootfallLeavesAPrintShakesTheCameraAndSounds) {
    std::vector<std::string> log;
    std::vector<Vec3> prints;
    // The address of `log` serves as the key for all three subscriptions, which capture locals of
    // this test by reference.
    StepController::ShowBeastStepAction.SubscribeFn(&log, [&](Vec3 p, Quat r) {
        log.push_back("print");
        prints.push_back(p);
        EXPECT_NEAR(AngleBetween(r, body->transform().Rotation()), 0.0f, 1e-3f);
    });
    CameraController::ShakeCameraAction.SubscribeFn(&log, [&](float s) {
        EXPECT_FLOAT_EQ(s, 0.5f);
        log.push_back("shake");
    });
    SoundManager::PlaySomeSoundOnce.SubscribeFn(&log, [&](SoundType t) {
        // Other sounds are ignored, because the checks below index the log in groups of three
        // entries per footfall.
        if (t == SoundType::BeastStep) log.push_back("step sound");
    });
    Build({{0, 0, 100}, {10, 0, 100}}, {0, 0, 0});
    scene.Step(kFrame);  // the level starts inside a frame, where the walk speed can be damped in
    GameManagerEvents::LevelStartAction.Raise();
    // Three seconds at 8 units a second cover at most 24 units, so the waypoint 100 units away is
    // not reached and no rest interrupts the footfalls.
    for (int i = 0; i < 3 * 60; ++i) scene.Step(kFrame);
    // Unsubscribed before the assertions: a failing ASSERT returns from the test at once and would
    // leave handlers that refer to destroyed locals.
    StepController::ShowBeastStepAction.UnsubscribeFn(&log);
    CameraController::ShakeCameraAction.UnsubscribeFn(&log);
    SoundManager::PlaySomeSoundOnce.UnsubscribeFn(&log);

    // A walk begun at once would put footfalls at 0.35, 1.05, 1.75 and 2.45 seconds; asking for
    // three leaves room for a slower start.
    ASSERT_GE(prints.size(), 3u);
    EXPECT_EQ(log.size(), 3 * prints.size());
    for (std::size_t i = 0; i < prints.size(); ++i) {
        EXPECT_EQ(log[3 * i], "print");
        EXPECT_EQ(log[3 * i + 1], "shake");
        EXPECT_EQ(log[3 * i + 2], "step sound");
    }
    // Left foot first, one unit to the side of the body, which walks along +z.
    EXPECT_NEAR(prints[0].x, -1.0f, 1e-3f);
    EXPECT_NEAR(prints[1].x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace hl::game
