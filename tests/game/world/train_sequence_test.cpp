// The opening train ride: what happens at the explosion and at the end, at fixed 1/60 s steps,
// and how the level start leaves only the wreck.
#include "game/world/TrainController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationController.h"
#include "game/camera/CameraController.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/PlayerStorage.h"
#include "tests/game/player/FakeKeyValueStore.h"
#include "tests/support/Frame.h"

namespace hl::game {
namespace {

// A minimal controller: two states joined by one transition on the Explosion trigger, enough to
// see the trigger set and the wrecked state reached. Build comes after the tables are filled.
AnimatorController TrainAnimation() {
    AnimatorController c;
    c.defaultState = "Ride";
    c.triggers = {"Explosion"};
    c.clips = {{"ride", 1.0f, {}}, {"wreck", 1.0f, {}}};
    c.states = {{"Ride", "ride", 1.0f, true, {}}, {"Wrecked", "wreck", 1.0f, false, {}}};
    c.transitions = {{"Ride", "Wrecked", "Explosion", false, {}}};
    c.Build();
    return c;
}

// Turns the train's outgoing events into a log of text lines, each starting with the frame number,
// so one comparison checks what happened, when and in which order. Flags captured inside the
// handlers record state that must already hold when an event is raised, which a check after the
// step could not tell.
class TrainSequence : public ::testing::Test {
protected:
    void SetUp() override {
        storage.SetStore(&store);
        storage.LoadPlayer();
        VibrationController::SetHaptics(&haptics);
        SoundManager::PlaySomeSoundOnce.SubscribeFn(this, [this](SoundType t) {
            Note("play " + std::to_string(static_cast<int>(t)));
        });
        SoundManager::StopSomeSoundNow.SubscribeFn(this, [this](SoundType t) {
            Note("stop " + std::to_string(static_cast<int>(t)));
        });
        CameraController::ShakeCameraAction.SubscribeFn(this, [this](float s) {
            Note("shake " + std::to_string(static_cast<int>(s)));
            // The vibration and the trigger are set before the shake is asked for.
            vibratedBeforeShake = !haptics.Calls().empty();
            // Read inside the handler because the animator's transition can consume the trigger
            // later, and a check after the step would then miss it.
            triggerBeforeShake = animator->IsTriggerSet("Explosion");
        });
        GameManagerEvents::PromoShowAction.SubscribeFn(this, [this] {
            Note("promo shown");
            // Taken while the event is being raised: the player must be marked as having watched
            // before listeners hear of the end.
            watchedWhenShown = storage.ConcretePlayer().PromoIsWatched();
        });
    }
    // The events are static and outlive the fixture, while the handlers capture this, so a
    // subscription left behind would call into a destroyed test. The haptics pointer is cleared
    // for the same reason, as it refers to a member.
    void TearDown() override {
        SoundManager::PlaySomeSoundOnce.UnsubscribeFn(this);
        SoundManager::StopSomeSoundNow.UnsubscribeFn(this);
        CameraController::ShakeCameraAction.UnsubscribeFn(this);
        GameManagerEvents::PromoShowAction.UnsubscribeFn(this);
        VibrationController::SetHaptics(nullptr);
    }

    // Puts the current frame count in front, so a shake of strength 5 in frame 301 becomes "301
    // shake 5".
    void Note(const std::string& what) { log.push_back(std::to_string(scene.time().frameCount) + " " + what); }

    // Without a parent the local pose is also the world pose, so the poses stay put whatever the
    // train does.
    Transform* Pose(const std::string& name, Vec3 position, Vec3 euler, GameObject* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent);
        o->transform().SetLocalPosition(position);
        o->transform().SetLocalEulerAngles(euler);
        return &o->transform();
    }

    // Assembles the train dormant, wires the controller, and then births the whole tree at once.
    // Both arguments are durations in seconds: ride runs from the start to the explosion, roll
    // from the explosion to rest.
    void Build(float ride = 5.0f, float roll = 5.0f) {
        GameObject* root = scene.CreateDormant("Train");
        train = scene.CreateDormant("Normal", root);
        animator = train->AddComponent<Animator>();
        animator->controller = &animation;
        wreck = scene.CreateDormant("Broken", root);
        scenery = scene.CreateDormant("RideScenery", root);
        GameObject* rig = scene.CreateDormant("CamRig", root);
        anchor = scene.CreateDormant("TrainCamPos", rig);
        particles = scene.CreateDormant("Blast", root)->AddComponent<ParticleSystem>();
        particles->duration = 2.0f;
        controller = root->AddComponent<TrainController>();
        controller->dependencyContainerSO = &registry;
        controller->playerStorageSO = &storage;
        controller->normalTrain = &train->transform();
        controller->brokenTrain = &wreck->transform();
        controller->additionaEnvironmentl = &scenery->transform();
        controller->trainAnimator = animator;
        controller->trainCamPos = &anchor->transform();
        controller->timeNormalRide = ride;
        controller->timeExplosion = roll;
        controller->explosionParticles = {particles};
        // The references above are set before any life-cycle call can read them. The poses below
        // are assigned after the birth, so the controller may not rely on them until the sequence
        // is asked for.
        scene.Birth(root);
        controller->startRidePosition = Pose("Start", {0, 0, 0}, {0, 0, 0});
        controller->explosionTrainPosition = Pose("Boom", {0, 0, 50}, {0, 0, 0});
        controller->finishRidePosition = Pose("Rest", {6, 0, 60}, {0, 40, 0});
        controller->startCamPosition = Pose("CamStart", {-10, 5, 0}, {0, 90, 0});
        controller->explosionCamPosition = Pose("CamBoom", {-10, 5, 20}, {0, 60, 0});
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }

    testing::FakeKeyValueStore store;
    PlayerStorage storage;
    DependencyContainer registry;
    RecordingHaptics haptics;
    AnimatorController animation = TrainAnimation();
    // Comes after the data its components point to and before the systems built on it. Members are
    // destroyed in reverse order, so the systems go first, then the scene, then the animation,
    // registry and storage.
    Scene scene;
    TweenManager tweens{scene};
    AnimationSystem animationSystem{scene};
    TrainController* controller = nullptr;
    GameObject* train = nullptr;
    GameObject* wreck = nullptr;
    GameObject* scenery = nullptr;
    GameObject* anchor = nullptr;
    Animator* animator = nullptr;
    ParticleSystem* particles = nullptr;
    std::vector<std::string> log;
    bool watchedWhenShown = false;
    bool vibratedBeforeShake = false;
    bool triggerBeforeShake = false;
};

using Lines = std::vector<std::string>;

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// Durations in seconds with the frames they lead to. The request comes in frame 1, so the
// explosion falls in frame 1 + 60 * ride and the end 60 * roll later: 2 s and 0.5 s give 121 and
// 151.
struct Timing {
    float ride, roll;
    int explosionFrame, endFrame;
};

class TrainTimings : public TrainSequence, public ::testing::WithParamInterface<Timing> {};

// Walks one sequence through its two deadlines, checking one frame before and exactly on each. The
// blast must stop the ride sound before playing its own and shake the camera last, with train and
// camera anchor exactly on their explosion poses in that same frame.
TEST_P(TrainTimings, ExplodesAfterTheRideAndEndsAfterTheRoll) {
    const Timing t = GetParam();
    Build(t.ride, t.roll);
    scene.Step(kFrame);  // frame 1: the flow asks for the sequence during it
    GameManagerEvents::NeedShowPromoAction.Raise();
    EXPECT_EQ(log, (Lines{"1 play 15"}));
    EXPECT_TRUE(train->ActiveSelf());
    EXPECT_FALSE(wreck->ActiveSelf());
    ExpectNear(anchor->transform().LocalPosition(), {-10, 5, 0});
    EXPECT_EQ(registry.Train(), controller);

    // One frame has already been stepped, so this reaches the frame before the blast: 299 steps
    // after frame 1 end at frame 300 when the explosion is due in 301.
    Frames(t.explosionFrame - 2);  // the ride tweens start moving in frame 1
    EXPECT_EQ(log.size(), 1u) << "no explosion before the end of the ride";
    EXPECT_TRUE(haptics.Calls().empty());
    Frames(1);
    const std::string at = std::to_string(t.explosionFrame);
    EXPECT_EQ(log, (Lines{"1 play 15", at + " stop 15", at + " play 14", at + " shake 5"}));
    EXPECT_EQ(haptics.Calls(), (std::vector<HapticsCall>{
                                   HapticsCall::Sequence(VibrationController::ExplosionPattern, -1)}));
    EXPECT_TRUE(vibratedBeforeShake);
    EXPECT_TRUE(triggerBeforeShake);
    EXPECT_TRUE(particles->IsPlaying());
    ExpectNear(train->transform().Position(), {0, 0, 50});
    ExpectNear(anchor->transform().LocalPosition(), {-10, 5, 20});
    EXPECT_NEAR(anchor->transform().LocalEulerAngles().y, 60.0f, 1e-2f);
    EXPECT_FALSE(storage.ConcretePlayer().PromoIsWatched());

    // Again stops a frame early: 601 - 301 - 1 = 299 steps lead to frame 600.
    Frames(t.endFrame - t.explosionFrame - 1);
    EXPECT_EQ(log.size(), 4u) << "still rolling";
    Frames(1);
    EXPECT_EQ(log.back(), std::to_string(t.endFrame) + " promo shown");
    EXPECT_TRUE(watchedWhenShown);
    ExpectNear(train->transform().Position(), {6, 0, 60});
    EXPECT_NEAR(train->transform().EulerAngles().y, 40.0f, 1e-2f);
    // Two further seconds would reveal a repeated announcement. The five lines are the ride sound,
    // its stop, the blast sound, the shake and the end.
    Frames(120);
    EXPECT_EQ(log.size(), 5u) << "the end is announced once";
    EXPECT_TRUE(animator->IsInState("Wrecked"));
}

INSTANTIATE_TEST_SUITE_P(Durations, TrainTimings,
                         ::testing::Values(Timing{5.0f, 5.0f, 301, 601}, Timing{2.0f, 0.5f, 121, 151}));

TEST_F(TrainSequence, TheRideRunsAtAnEvenPaceUntilTheExplosion) {
    Build();
    GameManagerEvents::NeedShowPromoAction.Raise();
    // 150 frames are 2.5 s of the 5 s ride, so the train is at half of 50 along z and the anchor
    // at half of 20.
    Frames(150);  // half of the ride
    ExpectNear(train->transform().Position(), {0, 0, 25});
    ExpectNear(anchor->transform().LocalPosition(), {-10, 5, 10});
}

// The anchor holds the crash view for restCamDelay and then has the remaining 4 s of the 5 s roll
// to reach the rest pose, so a longer delay shortens the move instead of delaying its arrival.
TEST_F(TrainSequence, AfterTheBlastTheAnchorLeavesForTheRestPoseAndArrivesWithTheWreck) {
    Build();
    controller->restCamPosition = Pose("CampView", {30, 10, 40}, {0, 90, 0});
    controller->restCamDelay = 1.0f;
    // A negative time marks a moment that has no time yet; once the ride starts, later moments are
    // predicted from the durations.
    EXPECT_LT(controller->TimeOf(OpeningMoment::Explosion), 0.0f) << "nothing is due before the ride";
    GameManagerEvents::NeedShowPromoAction.Raise();
    const float ride = controller->TimeOf(OpeningMoment::RideStart);
    EXPECT_GE(ride, 0.0f);
    EXPECT_NEAR(controller->TimeOf(OpeningMoment::Explosion), ride + 5.0f, 1e-4f) << "due";
    EXPECT_NEAR(controller->TimeOf(OpeningMoment::Rest), ride + 10.0f, 1e-4f) << "due";
    // The request came in frame 0, so the blast is in frame 300 and this is frame 331, about half
    // a second later and still within the 1 s delay.
    Frames(301 + 30);  // half a second after the blast: still on the crash
    ExpectNear(anchor->transform().LocalPosition(), {-10, 5, 20});
    Frames(270);  // the wreck at rest
    ASSERT_EQ(log.back(), "600 promo shown");
    // Compared in world space because the rest pose is a free-standing object, while the anchor
    // hangs below a rig.
    ExpectNear(anchor->transform().Position(), {30, 10, 40});
    EXPECT_NEAR(anchor->transform().EulerAngles().y, 90.0f, 1e-2f);
    // Checked again after both moments have passed. The tolerance of 0.02 s covers one frame of
    // about 0.0167 s, since events land on frame steps.
    EXPECT_NEAR(controller->TimeOf(OpeningMoment::Rest) - controller->TimeOf(OpeningMoment::Explosion), 5.0f, 0.02f);
}

// The level start must give the same result in both passes: the intact train and the ride scenery
// go, the wreck is shown. A repeated start then meets references that are already empty.
TEST_F(TrainSequence, LevelStartLeavesOnlyTheWreckWhetherOrNotTheRideWasShown) {
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "after the ride" : "ride skipped");
        log.clear();
        Build();
        if (watched) {
            GameManagerEvents::NeedShowPromoAction.Raise();
            Frames(601);
            // The first pass stepped one frame, so this request comes in frame 1 and the end in
            // 601, not 600.
            ASSERT_EQ(log.back(), "601 promo shown");
        }
        GameManagerEvents::LevelStartAction.Raise();
        EXPECT_FALSE(train->ActiveSelf());
        EXPECT_TRUE(wreck->ActiveSelf());
        // Removal takes effect with the next step: until then the train object still exists and
        // can be asked whether it is active, afterwards its reference reads as null.
        Frames(1);
        EXPECT_EQ(controller->normalTrain.Get(), nullptr);
        EXPECT_EQ(controller->additionaEnvironmentl.Get(), nullptr);
        EXPECT_TRUE(controller->brokenTrain);
        GameManagerEvents::LevelStartAction.Raise();  // nothing left to remove
        EXPECT_TRUE(wreck->ActiveSelf());
        // Removed at once so that this controller does not answer the events of the next pass,
        // which builds a new train in the same scene.
        scene.DestroyImmediate(&controller->gameObject());
    }
}

TEST_F(TrainSequence, DestroyingTheTrainDuringTheRideEndsTheSequenceQuietly) {
    Build();
    GameManagerEvents::NeedShowPromoAction.Raise();
    // 100 of the 300 ride frames have passed, so both deadlines are still ahead; the 600 frames
    // after the destruction run past them. Neither the blast nor the end may be reported, and the
    // player stays unmarked.
    Frames(100);
    scene.Destroy(&controller->gameObject());
    Frames(600);
    EXPECT_EQ(log, (Lines{"0 play 15"}));
    EXPECT_FALSE(storage.ConcretePlayer().PromoIsWatched());
}

TEST_F(TrainSequence, ADisabledTrainIgnoresTheFlow) {
    Build();
    // Disabled after its birth, so it has to give up subscriptions it already holds. The 700
    // frames would outlast a full ride and roll, and the surviving train shows that the level
    // start was ignored too.
    controller->SetEnabled(false);
    GameManagerEvents::NeedShowPromoAction.Raise();
    GameManagerEvents::LevelStartAction.Raise();
    Frames(700);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(controller->normalTrain);
}

}  // namespace
}  // namespace hl::game
