// The virtual-camera rig: roles, growing priorities and the opening shot's sway.
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "game/camera/PromoCamController.h"
#include "game/camera/VantageCameraController.h"
#include "tests/game/camera/CameraFixture.h"

namespace hl::game::testing {
namespace {

class VantageTest : public CameraTest {
protected:
    // The object is live as soon as it is created, and the priority is set before MakeVantage
    // runs, so a test can choose what the rig finds when it is born.
    VirtualCamera* Virtual(const char* name, int priority) {
        auto* v = scene.CreateObject(name)->AddComponent<VirtualCamera>();
        v->Priority = priority;
        return v;
    }
    // The scene camera with its brain, and the rig listing `cameras` in that order.
    VantageCameraController& MakeVantage(std::vector<VirtCam> cameras) {
        // Overwrites the fixture's camera pointer. A test that called MakeRig earlier must save
        // that camera first if it still needs it.
        GameObject* cameraObject = scene.CreateObject("SceneCamera");
        camera = cameraObject->AddComponent<Camera>();
        brain = cameraObject->AddComponent<CameraBrain>();
        GameObject* object = scene.CreateDormant("VantageRig");
        vantage = object->AddComponent<VantageCameraController>();
        vantage->dependencyContainerSO = &registry;
        vantage->mainCamera = camera;
        vantage->virtualCameras = std::move(cameras);
        scene.Birth(object);
        return *vantage;
    }

    VantageCameraController* vantage = nullptr;
    CameraBrain* brain = nullptr;
};

// Follows both choices of the opening through the counter: the first gives the follow camera 1,
// the second gives the area camera 2. The older priority is not cleared; the newer one wins by
// being higher.
TEST_F(VantageTest, TheFollowCameraShowsTheOpeningAndTheAreaCameraTakesOverAfterIt) {
    MakeTrain();
    VirtualCamera* area = Virtual("Area", 5);
    VirtualCamera* follow = Virtual("Follow", 9);
    VirtualCamera* spareArea = Virtual("SpareArea", 3);
    MakeVantage({{area, VirtCamType::Area}, {follow, VirtCamType::Transform}, {spareArea, VirtCamType::Area}});
    EXPECT_EQ(registry.GetCamera(), camera);
    // The cameras came in with 5, 9 and 3, so the zeros show that the rig resets them at birth. A
    // leftover 9 would otherwise outrank the first choices.
    EXPECT_EQ(area->Priority, 0);
    EXPECT_EQ(follow->Priority, 0);
    EXPECT_EQ(spareArea->Priority, 0);

    StartOpening();
    EXPECT_EQ(follow->Priority, 1);
    EXPECT_EQ(follow->Follow.Get(), &Anchor());
    Frames(FramesOf(2));
    EXPECT_EQ(brain->LiveCamera(), follow);
    EXPECT_NEAR(glm::distance(camera->transform().Position(), Anchor().Position()), 0.0f, 1e-3f);

    // 120 frames have run already; 480 more reach 10 s, and the extra one steps past the end.
    Frames(FramesOf(8) + 1);  // the opening ends at 10 s
    EXPECT_EQ(area->Priority, 2);
    EXPECT_EQ(follow->Priority, 1);
    EXPECT_EQ(spareArea->Priority, 0) << "only the first camera of a role is chosen";
    EXPECT_EQ(area->Follow.Get(), nullptr) << "the area camera follows nothing";
    EXPECT_EQ(brain->LiveCamera(), area);
}

TEST_F(VantageTest, EveryChoiceRaisesTheCounterEvenForTheTopCameraOrAMissingRole) {
    VirtualCamera* area = Virtual("Area", 0);
    VirtualCamera* follow = Virtual("Follow", 0);
    MakeVantage({{area, VirtCamType::Area}, {follow, VirtCamType::Transform}});
    Transform& first = scene.CreateObject("FirstTarget")->transform();

    struct Step {
        VirtCamType type;
        Transform* target;
        int area, follow;
    };
    // Each row holds the priorities expected after its call. The None row matches no camera and
    // changes no priority, yet it uses up 3, which is why the follow camera goes to 4 in the next
    // row.
    const std::vector<Step> steps{
        {VirtCamType::Area, nullptr, 1, 0},
        {VirtCamType::Area, nullptr, 2, 0},
        {VirtCamType::None, nullptr, 2, 0},
        {VirtCamType::Transform, &first, 2, 4},
        {VirtCamType::Transform, nullptr, 2, 5},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        vantage->ShowConcreteCamera(steps[i].type, steps[i].target);
        EXPECT_EQ(vantage->currentPriority, static_cast<int>(i) + 1);
        EXPECT_EQ(area->Priority, steps[i].area) << "step " << i;
        EXPECT_EQ(follow->Priority, steps[i].follow) << "step " << i;
    }
    EXPECT_EQ(follow->Follow.Get(), &first) << "no target keeps the one it had";
}

TEST_F(VantageTest, TheRigCreatedLastPublishesTheCamera) {
    MakeRig();
    // Kept aside because MakeVantage points camera at its own. The empty camera list shows that
    // publishing does not depend on having virtual cameras.
    Camera* rigCamera = camera;
    MakeVantage({});
    EXPECT_EQ(registry.GetCamera(), camera);
    EXPECT_NE(registry.GetCamera(), rigCamera);
}

TEST_F(VantageTest, ADisabledRigIgnoresTheOpening) {
    VirtualCamera* follow = Virtual("Follow", 0);
    MakeVantage({{follow, VirtCamType::Transform}});
    vantage->SetEnabled(false);
    StartOpening();
    // No train is made in this test, so this event is raised directly. A counter still at 0 shows
    // that no choice was made at all, not even one without a matching camera.
    GameManagerEvents::PromoShowAction.Raise();
    EXPECT_EQ(vantage->currentPriority, 0);
    EXPECT_EQ(follow->Priority, 0);
}

TEST_F(VantageTest, TheOpeningShotSwaysGentlyForTenSecondsAndComesBackToRest) {
    Transform& shot = scene.CreateObject("Shot")->transform();
    auto* sway = shot.gameObject().AddComponent<PromoCamController>();
    sway->ShakeCam();

    float largest = 0;
    for (int i = 0; i < FramesOf(10); ++i) {
        Frames(1);
        // Sampled after each of the 600 frames, since the peak can fall on any of them.
        largest = std::max(largest, AngleFromRest(shot));
    }
    EXPECT_GT(largest, 0.0f);
    // Three turns of 0.1 degrees combine to about 0.1 times the square root of 3, or 0.173. The
    // factor 1.8 allows 0.18, leaving a little room for rounding.
    EXPECT_LE(largest, 0.1f * 1.8f) << "at most 0.1 degrees on each axis";
    // Seven more frames give the shot time to settle before the rest pose is checked.
    Frames(FramesOf(0.1f) + 1);
    EXPECT_NEAR(AngleFromRest(shot), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace hl::game::testing
