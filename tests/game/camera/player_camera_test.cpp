// The player's hold on the view: the ground follows a dragging finger within bounds, a fling
// drifts and dies away, zoom stays between its limits, a double tap goes home, and none of it
// reaches the rig while it follows the train through the opening.
#include "game/camera/PlayerCamera.h"

#include <gtest/gtest.h>

#include "tests/game/camera/CameraFixture.h"

namespace hl::game::testing {
namespace {

class PlayerCameraTest : public CameraTest {
protected:
    // The rig looks straight ahead at 45 degrees (as kStartRotation), its camera on a 1000 px tall
    // screen at size 10: a pixel is 0.02 world units.
    void MakeHold() {
        MakeRig();
        camera->SetScreenSize({500, 1000});
        camera->SetOrthographicSize(10);
        hold = rig->gameObject().AddComponent<PlayerCamera>();
        hold->cameraController = rig;
        hold->panLimit = {4, 6};
    }
    Vec3 Offset() const { return Rig().Position() - kStartPosition; }

    PlayerCamera* hold = nullptr;
};

TEST_F(PlayerCameraTest, TheGroundFollowsTheFingerAndStopsAtTheBounds) {
    MakeHold();
    EXPECT_EQ(scene.GetService<WorldViewControl>(), hold);
    hold->Grab();
    hold->Pan({100, 0});  // the finger goes right: the camera goes left by 100 x 0.02
    EXPECT_NEAR(Offset().x, -2.0f, 1e-4f);
    EXPECT_NEAR(Offset().z, 0.0f, 1e-4f);
    // Down the screen at 45 degrees: 0.02 / sin 45 of ground per pixel, ahead of the camera.
    hold->Pan({0, 100});
    EXPECT_NEAR(Offset().z, 2.0f * std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(Offset().y, 0.0f, 1e-4f) << "the rig keeps its height";
    hold->Pan({10000, -10000});
    EXPECT_NEAR(Offset().x, -4.0f, 1e-4f);
    EXPECT_NEAR(Offset().z, -6.0f, 1e-4f);

    hold->SetEnabled(false);
    EXPECT_EQ(scene.GetService<WorldViewControl>(), nullptr) << "withdrawn with the component";
}

TEST_F(PlayerCameraTest, AFlingDriftsOnSlowsAndStops) {
    MakeHold();
    hold->Release({-500, 0});
    Frames(1);
    const float first = Offset().x;
    EXPECT_GT(first, 0.0f);
    Frames(FramesOf(3));
    EXPECT_EQ(hold->Drift(), Vec2(0, 0));
    const float rest = Offset().x;
    EXPECT_GT(rest, first);
    EXPECT_LT(rest, 4.0f) << "500 px/s dying at 4/s covers about 2.5 world units";
    hold->Release({-500, 0});
    hold->Grab();
    EXPECT_EQ(hold->Drift(), Vec2(0, 0)) << "a finger down stops the drift";
}

TEST_F(PlayerCameraTest, ZoomStaysBetweenItsLimitsOfTheGamePoseAndADoubleTapGoesHome) {
    MakeHold();
    StartLevel();
    Frames(FramesOf(1));
    const float pose = rig->GameCamSize();
    ASSERT_FLOAT_EQ(camera->OrthographicSize(), pose);
    hold->Zoom(0.1f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), pose * hold->minZoom);
    hold->Zoom(100.0f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), pose * hold->maxZoom);
    hold->Pan({100, 100});
    ASSERT_GT(glm::length(Offset()), 1.0f);
    hold->Home();
    Frames(FramesOf(1));
    EXPECT_NEAR(glm::length(Offset()), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), pose);
}

TEST_F(PlayerCameraTest, AGrabStopsThePoseTweenSoTheViewNeverFightsTheFinger) {
    MakeHold();
    Rig().SetPosition(kStartPosition + Vec3(3, 0, 0));
    StartLevel();  // tweens back to the pose
    Frames(2);
    hold->Grab();
    const Vec3 held = Rig().Position();
    Frames(FramesOf(1));
    EXPECT_NEAR(glm::distance(Rig().Position(), held), 0.0f, 1e-5f);
}

TEST_F(PlayerCameraTest, RevealGlidesAPointToTheMiddleWithinTheBoundsAndAGrabStopsIt) {
    MakeHold();
    const Vec2 middle = camera->ScreenSize() * 0.5f;
    const Vec3 near{-2, 0, 3};  // on the ground, up and left of the middle, within the bounds
    const Vec3 seen = camera->WorldToScreenPoint(near);
    ASSERT_GT(glm::distance(Vec2(seen.x, seen.y), middle), 50.0f);
    hold->Reveal(near);
    Frames(FramesOf(PlayerCamera::kRevealSeconds) + 1);
    const Vec3 now = camera->WorldToScreenPoint(near);
    EXPECT_NEAR(now.x, middle.x, 0.5f);
    EXPECT_NEAR(now.y, middle.y, 0.5f);
    EXPECT_NEAR(Offset().y, 0.0f, 1e-4f) << "the rig keeps its height";

    hold->Reveal(kStartPosition + Vec3(100, -kStartPosition.y, -100));  // far past the bounds
    Frames(FramesOf(PlayerCamera::kRevealSeconds) + 1);
    EXPECT_NEAR(Offset().x, 4.0f, 1e-3f);
    EXPECT_NEAR(Offset().z, -6.0f, 1e-3f);

    hold->Reveal(near);
    Frames(2);
    hold->Grab();
    const Vec3 held = Rig().Position();
    Frames(FramesOf(1));
    EXPECT_NEAR(glm::distance(Rig().Position(), held), 0.0f, 1e-5f);
}

TEST_F(PlayerCameraTest, DuringTheOpeningGesturesLeaveTheRigToTheTrain) {
    MakeTrain();
    MakeHold();
    StartOpening();
    const Vec3 before = Rig().Position();
    const float size = camera->OrthographicSize();
    hold->Pan({100, 100});
    hold->Zoom(2.0f);
    hold->Release({500, 500});
    EXPECT_EQ(Rig().Position(), before);
    EXPECT_EQ(camera->OrthographicSize(), size);
    EXPECT_EQ(hold->Drift(), Vec2(0, 0));
}

}  // namespace
}  // namespace hl::game::testing
