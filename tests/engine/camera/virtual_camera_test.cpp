// Virtual cameras: which one the brain shows, how it follows its target, and that it sees the
// frame's final poses.
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/camera/CameraFixture.h"

namespace hl::test {
namespace {

// A real camera with a brain, and a tween manager created first, as the session does.
struct Rig : CameraScene {
    // The member is initialised before the body runs, so the tween manager is built ahead of the
    // brain, and both after the base has made the camera object.
    Rig() : tweens(scene) { brain = cameraObject->AddComponent<CameraBrain>(); }

    // The component is already active when its priority is set here; what counts is the value it
    // has at the next Step. Cameras made later count as activated later, which settles ties.
    VirtualCamera* Virtual(const char* name, int priority, const Vec3& position, float size) {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        v->Priority = priority;
        v->orthographicSize = size;
        return v;
    }
    void Step() { scene.Step(kFrame); }
    Vec3 CameraAt() const { return cameraObject->transform().Position(); }

    TweenManager tweens;
    CameraBrain* brain = nullptr;
};

TEST(VirtualCameras, TheHighestPriorityDrivesPoseAndSizeAndSwitchesOnAChange) {
    Rig r;
    VirtualCamera* area = r.Virtual("Area", 0, {0, 30, -30}, 14);
    area->transform().SetEulerAngles({45, 0, 0});
    VirtualCamera* follow = r.Virtual("Follow", 0, {100, 5, 0}, 24);
    // At equal priority 0 the newer Follow camera would win; 2 against 0 makes priority, not age,
    // decide.
    area->Priority = 2;
    r.Step();
    EXPECT_EQ(r.brain->LiveCamera(), area);
    ExpectVecNear(r.CameraAt(), {0, 30, -30});
    EXPECT_LT(AngleBetween(r.cameraObject->transform().Rotation(), QuatFromEuler({45, 0, 0})), 0.01f);
    EXPECT_FLOAT_EQ(r.camera->OrthographicSize(), 14.0f);

    follow->Priority = 3;  // a cut: the next frame already shows it
    r.Step();
    EXPECT_EQ(r.brain->LiveCamera(), follow);
    ExpectVecNear(r.CameraAt(), {100, 5, 0});
    EXPECT_FLOAT_EQ(r.camera->OrthographicSize(), 24.0f);

    follow->gameObject().SetActive(false);  // an inactive camera does not count, whatever its priority
    r.Step();
    EXPECT_EQ(r.brain->LiveCamera(), area);
    ExpectVecNear(r.CameraAt(), {0, 30, -30});
}

TEST(VirtualCameras, OfEqualPrioritiesTheMostRecentlyActivatedWins) {
    Rig r;
    VirtualCamera* first = r.Virtual("First", 1, {1, 0, 0}, 5);
    VirtualCamera* second = r.Virtual("Second", 1, {2, 0, 0}, 5);
    r.Step();
    EXPECT_EQ(r.brain->LiveCamera(), second);
    // Switching off and on counts as a new activation, so at equal priority 1 the older camera
    // overtakes the second.
    first->SetEnabled(false);
    first->SetEnabled(true);
    r.Step();
    EXPECT_EQ(r.brain->LiveCamera(), first);
    VirtualCamera* lower = r.Virtual("Lower", 0, {3, 0, 0}, 5);  // newest, but outranked
    r.Step();
    EXPECT_NE(r.brain->LiveCamera(), lower);
}

TEST(VirtualCameras, AFollowingCameraTracksItsTargetWithTheOffsetUntilTheTargetIsGone) {
    Rig r;
    GameObject* anchor = r.scene.CreateObject("TrainCamPos");
    anchor->transform().SetEulerAngles({30, 90, 0});
    VirtualCamera* v = r.Virtual("Follow", 1, {0, 0, 0}, 24);
    v->Follow = &anchor->transform();
    // The offset is added along world axes. Turned with the anchor's 30 degree pitch it would lift
    // by 2 * cos 30, about 1.73; the checks expect the full 2, so y is 1 + 2 = 3.
    v->followOffset = {0, 2, 0};
    for (float x : {0.0f, 5.0f, 12.5f}) {
        anchor->transform().SetPosition({x, 1, 3});
        r.Step();
        ExpectVecNear(r.CameraAt(), {x, 3, 3});
    }
    // Position only, unless asked: the follow camera keeps its own rotation.
    EXPECT_LT(AngleBetween(r.cameraObject->transform().Rotation(), IdentityQuat()), 0.01f);
    // From here the camera takes the anchor's rotation as well as its position.
    v->followRotation = true;
    r.Step();
    EXPECT_LT(AngleBetween(r.cameraObject->transform().Rotation(), QuatFromEuler({30, 90, 0})), 0.01f);

    r.scene.Destroy(anchor);
    // The first step frees the anchor at its end; the second runs without it, so the reference
    // reads as empty and the camera stays where the last follow left it, x = 12.5.
    r.Step();
    r.Step();
    EXPECT_FALSE(v->Follow);
    ExpectVecNear(r.CameraAt(), {12.5f, 3, 3});
}

TEST(VirtualCameras, TheBrainSeesWhereATweenLeftTheTargetInTheSameFrame) {
    Rig r;
    GameObject* anchor = r.scene.CreateObject("Anchor");
    VirtualCamera* v = r.Virtual("Follow", 1, {0, 0, 0}, 24);
    v->Follow = &anchor->transform();
    r.tweens.MoveTo(anchor->transform(), {60, 0, 0}, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) {
        r.Step();
        ExpectVecNear(r.CameraAt(), anchor->transform().Position());
    }
    // Equal positions alone would also hold if nothing moved. Half of a one second linear tween to
    // 60 is about 30, so passing 25 shows the anchor really travelled.
    EXPECT_GT(r.CameraAt().x, 25.0f);
}

TEST(VirtualCameras, WithNoneActiveOrADisabledBrainTheCameraIsLeftAlone) {
    Rig r;
    r.cameraObject->transform().SetPosition({7, 7, 7});
    r.camera->SetOrthographicSize(9);
    r.Step();
    EXPECT_EQ(r.brain->LiveCamera(), nullptr);
    ExpectVecNear(r.CameraAt(), {7, 7, 7});

    r.Virtual("Area", 0, {1, 2, 3}, 14);
    r.brain->SetEnabled(false);
    r.Step();
    ExpectVecNear(r.CameraAt(), {7, 7, 7});
    EXPECT_FLOAT_EQ(r.camera->OrthographicSize(), 9.0f);
    // An explicit update works even though the brain is disabled and Step passes it by.
    r.brain->UpdateNow();  // outside a frame, on request
    ExpectVecNear(r.CameraAt(), {1, 2, 3});
}

}  // namespace
}  // namespace hl::test
