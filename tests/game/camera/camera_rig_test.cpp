// The camera rig's poses, sizes, shakes and hot keys.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/tools/VideoMaker.h"
#include "tests/game/camera/CameraFixture.h"

namespace hl::game::testing {
namespace {

constexpr int kPoseFrames = 18;  // the 0.3 s pose tween

// Compares world poses. The rotation check undoes the expected rotation and measures the angle
// that is left, which gives one number in degrees whatever the axis. The label tells apart
// failures from the many calls within one test.
void ExpectPose(const Transform& t, const Vec3& position, const Quat& rotation, const char* when) {
    EXPECT_NEAR(glm::distance(t.Position(), position), 0.0f, 1e-3f) << when;
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(rotation) * t.Rotation())), 0.0f, 0.05f) << when;
}

TEST_F(CameraTest, AnEnabledRigStandsInTheStartPoseAndPublishesItsCamera) {
    MakeRig();
    // No frame has been stepped yet, so the pose, the size of 14, the hidden line and the
    // published camera must all be in place as soon as Birth returns.
    ExpectPose(Rig(), kStartPosition, QuatFromEuler(kStartRotation), "enabled");
    EXPECT_EQ(camera->OrthographicSize(), 14.0f);
    EXPECT_FALSE(previewLine->Enabled());
    EXPECT_EQ(registry.GetCamera(), camera);
}

TEST_F(CameraTest, ANewPlayerSeesTheOpeningFromTheTrainsAnchorUntilItEndsThenTheGamePose) {
    MakeTrain();
    MakeRig();
    StartOpening();
    // Checked before any frame runs, so the opening's size of 24 has to be set directly and not
    // reached through a tween.
    EXPECT_EQ(camera->OrthographicSize(), 24.0f) << "at once";
    ExpectPose(Rig(), Anchor().Position(), Anchor().Rotation(), "first copy, inside the raise");

    // The anchor rides for 5 s, the train rolls on for 5 more; the rig takes the anchor's pose
    // every frame (as it stood when the rig's turn came, before this frame's tweens).
    bool openingEnded = false;
    GameManagerEvents::PromoShowAction.SubscribeFn(this, [&] { openingEnded = true; });
    int frames = 0;
    // The opening should take 600 frames; the limit of 660 keeps the test from looping forever if
    // the end event is never raised.
    while (!openingEnded && frames < FramesOf(11)) {
        const Vec3 anchorPosition = Anchor().Position();
        const Quat anchorRotation = Anchor().Rotation();
        Frames(1);
        ++frames;
        ExpectPose(Rig(), anchorPosition, anchorRotation, "following");
        // Stops at the first mismatch, since a rig that has lost the anchor would otherwise report
        // a failure on every remaining frame.
        if (::testing::Test::HasFailure()) break;
    }
    // Done ahead of the ASSERT, which leaves the test when it fails. The handler refers to a local
    // variable and must not stay subscribed after that variable is gone.
    GameManagerEvents::PromoShowAction.UnsubscribeFn(this);
    ASSERT_TRUE(openingEnded);
    EXPECT_EQ(frames, FramesOf(10));
    EXPECT_NEAR(Rig().Position().x, 50.0f, 1e-3f) << "the anchor's last stop";

    // The rig gets one more frame after the end event before it is expected to have stopped
    // following.
    Frames(1);
    EXPECT_FALSE(rig->IsFollowingTrain());
    // Throws the anchor far away so that any following left over would drag the rig's x from 50 to
    // -100.
    Anchor().SetPosition({-100, 0, 0});
    Frames(5);
    EXPECT_NEAR(Rig().Position().x, 50.0f, 1e-3f) << "no longer following";

    StartLevel();
    Frames(kPoseFrames);
    ExpectPose(Rig(), kStartPosition, QuatFromEuler(kStartRotation), "game pose");
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 14.0f);

    StartOpening();  // the opening cannot come back in the same run
    Frames(3);
    EXPECT_FALSE(rig->IsFollowingTrain());
    ExpectPose(Rig(), kStartPosition, QuatFromEuler(kStartRotation), "still the game pose");
}

TEST_F(CameraTest, TheExplosionShakesOnlyTheCameraWhichComesBackToRest) {
    MakeTrain();
    MakeRig();
    StartOpening();
    Frames(FramesOf(5.0f));  // the explosion frame
    // 15 frames into the 0.5 s shake, so about halfway through.
    Frames(FramesOf(0.25f));
    EXPECT_GT(AngleFromRest(camera->transform()), 0.01f) << "mid-shake";
    // The rig's own rotation is passed as the expected one, so this call really compares only the
    // position with the anchor.
    ExpectPose(Rig(), Anchor().Position(), Rig().Rotation(), "the rig still follows, unshaken");

    // Covers the other 0.25 s of the shake and the 0.1 s return to rest, 21 frames, plus one spare
    // frame.
    Frames(FramesOf(0.25f + 0.1f) + 1);
    EXPECT_NEAR(AngleFromRest(camera->transform()), 0.0f, 1e-3f);
}

struct TowerSize {
    int towerLevel;
    float size;
};

class GamePoseSizes : public CameraTest, public ::testing::WithParamInterface<TowerSize> {};

TEST_P(GamePoseSizes, TheLevelStartWidensTheViewByTwoPerTowerLevel) {
    // Each call raises the tower by one level, so three calls lead to a size of 14 + 3 * 2 = 20.
    // The upgrades come before the rig exists, so the new size has to come from the level start
    // and not from the rig's reaction to an upgrade.
    for (int i = 0; i < GetParam().towerLevel; ++i) player().AddUpgradeTechnology(TechnologyType::Tower, false);
    MakeRig();
    Rig().SetPosition({5, 5, 5});  // wherever the opening left it

    StartLevel();
    Frames(kPoseFrames / 2);
    // At tower level 0 the size is 14 both before and after, so there is no halfway value to tell
    // a tween from a direct set.
    if (GetParam().towerLevel > 0) {
        EXPECT_LT(camera->OrthographicSize(), GetParam().size) << "tweened, not set";
    }
    // Runs what is left of the pose tween, so the two halves add up to kPoseFrames even if that
    // number becomes odd.
    Frames(kPoseFrames - kPoseFrames / 2);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), GetParam().size);
    ExpectPose(Rig(), kStartPosition, QuatFromEuler(kStartRotation), "game pose");
    if (GetParam().towerLevel == 0) {
        EXPECT_FALSE(player().HaveTechnology(Technology(TechnologyType::Tower, 0)))
            << "reading put a tower in the save";
    }
}

INSTANTIATE_TEST_SUITE_P(ByTowerLevel, GamePoseSizes,
                         ::testing::Values(TowerSize{0, 14}, TowerSize{1, 16}, TowerSize{2, 18}, TowerSize{3, 20}));

TEST_F(CameraTest, OnlyATowerLevelRePosesTheCamera) {
    MakeRig();
    StartLevel();
    Frames(kPoseFrames);
    // Moves the rig off the start pose first. Without this a wrong re-pose after the Hearth
    // upgrade would change nothing and go unnoticed.
    VideoMaker::MoveLeftAction.Raise();
    Frames(kPoseFrames);
    const Vec3 moved = Rig().Position();

    player().AddUpgradeTechnology(TechnologyType::Hearth, false);
    Frames(kPoseFrames);
    // Compared exactly, since the Hearth upgrade must not start any pose tween at all.
    EXPECT_EQ(Rig().Position(), moved);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 14.0f);

    player().AddUpgradeTechnology(TechnologyType::Tower, false);
    Frames(kPoseFrames);
    ExpectPose(Rig(), kStartPosition, QuatFromEuler(kStartRotation), "tower");
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 16.0f);
}

TEST_F(CameraTest, OverlappingShakesEndWithTheCameraAtRest) {
    MakeRig();
    camera->transform().SetLocalEulerAngles({0, 0, 0});
    CameraController::ShakeCameraAction.Raise(3.0f);
    Frames(FramesOf(0.2f));
    CameraController::ShakeCameraAction.Raise(0.5f);  // starts from a tilted camera
    Frames(FramesOf(0.2f));
    // 0.4 s after the first shake began; the second, begun at 0.2 s, still has 0.3 s to run.
    EXPECT_GT(AngleFromRest(camera->transform()), 0.01f);
    ExpectPose(Rig(), kStartPosition, QuatFromEuler(kStartRotation), "the rig does not shake");

    // The second shake ends 0.7 s after the first began; 0.1 s later the camera is at rest.
    Frames(FramesOf(0.7f + 0.1f - 0.4f) + 1);
    // A shake that took its own starting rotation for the rest pose would leave the camera at the
    // tilt it had when the second one began.
    EXPECT_NEAR(AngleFromRest(camera->transform()), 0.0f, 1e-3f);
}

// The shipped camp tilts the camera itself inside an untilted rig; a shake must give the tilt back,
// or the camp would be seen edge-on after the first footfall of the beast.
TEST_F(CameraTest, AShakeSettlesBackToTheTiltTheCameraWasAuthoredWith) {
    const Quat tilt = QuatFromEuler({45, 0, 0});
    // Built by hand because MakeRig calls Birth itself, and the tilt has to be on the camera
    // before that. The storage, registry and preview line stay unset, so the rig also has to come
    // alive without them.
    GameObject* rigObject = scene.CreateDormant("CameraRig");
    rig = rigObject->AddComponent<CameraController>();
    GameObject* cameraObject = scene.CreateDormant("Camera", rigObject);
    cameraObject->transform().SetLocalRotation(tilt);
    camera = cameraObject->AddComponent<Camera>();
    rig->mainCamera = camera;
    scene.Birth(rigObject);

    CameraController::ShakeCameraAction.Raise(3.0f);
    Frames(FramesOf(0.25f));
    // Measured against the authored tilt; AngleFromRest would read about 45 degrees here even with
    // the camera at rest.
    EXPECT_GT(glm::degrees(glm::angle(glm::inverse(tilt) * camera->transform().LocalRotation())), 0.01f);
    Frames(FramesOf(0.5f + 0.1f));
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(tilt) * camera->transform().LocalRotation())), 0.0f, 1e-3f);
}

// What one press should change: sizeChange is added to the orthographic size and move to the rig's
// position. Zeros are checked as well, so a zoom key must not move the rig and a move key must not
// resize the view.
struct HotKey {
    const char* name;
    Event<>* action;
    float sizeChange;
    Vec3 move;
};

TEST_F(CameraTest, HotKeysZoomByOneAndMoveByOneUnitFromWhereTheCameraIs) {
    const std::vector<HotKey> keys{
        {"zoom in", &VideoMaker::ZoomInAction, 1, {0, 0, 0}},
        {"zoom out", &VideoMaker::ZoomOutAction, -1, {0, 0, 0}},
        {"left", &VideoMaker::MoveLeftAction, 0, {-1, 0, 0}},
        {"right", &VideoMaker::MoveRightAction, 0, {1, 0, 0}},
        {"forward", &VideoMaker::MoveForwardAction, 0, {0, 0, 1}},
        {"backward", &VideoMaker::MoveBackwardAction, 0, {0, 0, -1}},
    };
    MakeRig();
    for (const HotKey& key : keys) {
        for (int press = 0; press < 2; ++press) {  // the second press starts from the first's end
            // The starting values are read anew for each press, because the keys share one rig.
            // Zoom in takes the size from 14 to 15 and then 16, and zoom out brings it back to 14.
            const float size = camera->OrthographicSize();
            const Vec3 position = Rig().Position();
            key.action->Raise();
            Frames(kPoseFrames);
            EXPECT_FLOAT_EQ(camera->OrthographicSize(), size + key.sizeChange) << key.name;
            EXPECT_NEAR(glm::distance(Rig().Position(), position + key.move), 0.0f, 1e-4f) << key.name;
        }
    }
}

TEST_F(CameraTest, ADisabledRigHearsNothing) {
    MakeRig();
    rig->SetEnabled(false);
    // A position away from the start pose, so that a pose change caused by the level start or the
    // tower upgrade would show. The shake and zoom events are caught by the angle and size checks.
    Rig().SetPosition({1, 2, 3});
    StartLevel();
    CameraController::ShakeCameraAction.Raise(5.0f);
    VideoMaker::ZoomInAction.Raise();
    player().AddUpgradeTechnology(TechnologyType::Tower, false);
    Frames(kPoseFrames);
    EXPECT_EQ(Rig().Position(), Vec3(1, 2, 3));
    EXPECT_EQ(camera->OrthographicSize(), 14.0f);
    EXPECT_EQ(AngleFromRest(camera->transform()), 0.0f);
}

}  // namespace
}  // namespace hl::game::testing
