// The orthographic camera: where world points land on the screen, the ray back from a pixel, and
// agreement between those and the matrices handed to the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/camera/CameraTweens.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/camera/CameraFixture.h"

namespace hl::test {
namespace {

struct ViewCase {
    const char* name;
    Vec2 screen;
    float size;
    Vec3 position;
    Vec3 euler;
};

// Portrait and landscape screens, small and large sizes, a camera looking straight ahead and one
// tilted down and turned as the camp rig is.
const ViewCase kViews[] = {
    {"portrait default", {1080, 1920}, 14, {0, 0, -10}, {0, 0, 0}},
    {"landscape small", {1920, 1080}, 5, {3, -2, 7}, {0, 0, 0}},
    {"square opening", {1000, 1000}, 24, {0, 20, -20}, {45, 0, 0}},
    {"camp rig", {1080, 1920}, 18, {-12, 30, -12}, {55, 45, 0}},
    {"rolled", {720, 1280}, 9, {1, 2, 3}, {10, 200, 30}},
};

class CameraViews : public ::testing::TestWithParam<ViewCase> {
protected:
    void SetUp() override {
        const ViewCase& v = GetParam();
        s.camera->SetScreenSize(v.screen);
        s.camera->SetOrthographicSize(v.size);
        s.Pose(v.position, v.euler);
    }
    // A point `ahead` units in front of the camera, moved right and up (world units) in its view.
    Vec3 InView(float right, float up, float ahead = 50) const {
        const Transform& t = s.cameraObject->transform();
        return t.Position() + t.Forward() * ahead + t.Right() * right + t.Up() * up;
    }
    CameraScene s;
};

TEST_P(CameraViews, KnownPointsLandOnTheCentreAndTheEdges) {
    const ViewCase& v = GetParam();
    float halfWidth = v.size * v.screen.x / v.screen.y;
    ExpectVecNear(s.camera->WorldToScreenPoint(InView(0, 0)), {v.screen.x / 2, v.screen.y / 2, 50});
    // y grows downwards on the screen, so +size is the top edge.
    ExpectVecNear(s.camera->WorldToScreenPoint(InView(0, v.size)), {v.screen.x / 2, 0, 50});
    ExpectVecNear(s.camera->WorldToScreenPoint(InView(0, -v.size)), {v.screen.x / 2, v.screen.y, 50});
    ExpectVecNear(s.camera->WorldToScreenPoint(InView(halfWidth, 0)), {v.screen.x, v.screen.y / 2, 50});
    ExpectVecNear(s.camera->WorldToScreenPoint(InView(-halfWidth, v.size, 3)), {0, 0, 3});
    // Depth does not move a point on an orthographic screen.
    Vec3 nearPoint = s.camera->WorldToScreenPoint(InView(1, 2, 1));
    Vec3 farPoint = s.camera->WorldToScreenPoint(InView(1, 2, 900));
    EXPECT_NEAR(nearPoint.x, farPoint.x, 1e-2f);
    EXPECT_NEAR(nearPoint.y, farPoint.y, 1e-2f);
}

TEST_P(CameraViews, TheRayFromAProjectedPointRunsThroughIt) {
    const Vec3 points[] = {InView(0, 0, 40), InView(-3, 7, 12), InView(5.5f, -9, 300), InView(0.1f, 0.2f, 1)};
    for (const Vec3& p : points) {
        Vec3 screen = s.camera->WorldToScreenPoint(p);
        Ray ray = s.camera->ScreenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        ExpectVecNear(ray.GetPoint(screen.z - s.camera->NearPlane()), p, 2e-3f);
        ExpectVecNear(s.camera->ScreenToWorldPoint(screen), p, 2e-3f);
    }
}

TEST_P(CameraViews, TheMatricesProjectAsTheCameraDoes) {
    const Vec3 points[] = {InView(0, 0, 40), InView(-3, 7, 12), InView(5.5f, -9, 300)};
    glm::mat4 clip = s.camera->ProjectionMatrix() * s.camera->ViewMatrix();
    for (const Vec3& p : points) {
        glm::vec4 c = clip * glm::vec4(p, 1.0f);
        Vec2 ndc{c.x / c.w, c.y / c.w};
        Vec3 screen = s.camera->WorldToScreenPoint(p);
        EXPECT_NEAR((ndc.x + 1) * 0.5f * GetParam().screen.x, screen.x, 0.05f);
        EXPECT_NEAR((1 - ndc.y) * 0.5f * GetParam().screen.y, screen.y, 0.05f);
    }
    // Depth runs from -1 on the near plane to +1 on the far plane, nearer is smaller.
    glm::vec4 atNear = clip * glm::vec4(InView(0, 0, s.camera->NearPlane()), 1.0f);
    glm::vec4 atFar = clip * glm::vec4(InView(0, 0, s.camera->FarPlane()), 1.0f);
    EXPECT_NEAR(atNear.z / atNear.w, -1.0f, 1e-3f);
    EXPECT_NEAR(atFar.z / atFar.w, 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Views, CameraViews, ::testing::ValuesIn(kViews), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

TEST(Camera, TheViewFollowsAParentRigAndIgnoresScale) {
    CameraScene s;
    GameObject* rig = s.scene.CreateObject("Rig");
    rig->transform().SetPosition({0, 10, 0});
    rig->transform().SetEulerAngles({90, 0, 0});  // looking straight down
    rig->transform().SetLocalScale({3, 3, 3});
    s.cameraObject->transform().SetParent(&rig->transform(), false);
    s.camera->SetScreenSize({1000, 2000});
    s.camera->SetOrthographicSize(10);
    // Below the rig lies the centre; +z on the ground is "up" on a screen looking down.
    ExpectVecNear(s.camera->WorldToScreenPoint({0, 0, 0}), {500, 1000, 10});
    ExpectVecNear(s.camera->WorldToScreenPoint({0, 0, 10}), {500, 0, 10});
    ExpectVecNear(s.camera->WorldToScreenPoint({5, 0, 0}), {1000, 1000, 10});
}

// The camera keeps its world pose between projections while its rig stands still; any change up
// the chain (the rig moved or turned, the camera moved, re-parented) must show in the next one.
TEST(Camera, ProjectionsFollowEveryChangeUpTheRig) {
    CameraScene s;
    GameObject* rig = s.scene.CreateObject("Rig");
    GameObject* mount = s.scene.CreateObject("Mount", rig);
    s.cameraObject->transform().SetParent(&mount->transform(), false);
    s.camera->SetScreenSize({1000, 2000});
    s.camera->SetOrthographicSize(10);
    const Vec3 point{3, 1, 20};
    auto expectFresh = [&](const char* after) {
        const Transform& t = s.cameraObject->transform();
        const Vec3 view = glm::conjugate(glm::normalize(t.Rotation())) * (point - t.Position());
        const Vec3 seen = s.camera->WorldToScreenPoint(point);
        EXPECT_NEAR(seen.z, view.z, 1e-4f) << after;
        EXPECT_NEAR(seen.x, 500 + view.x / (10 * 0.5f) * 500, 1e-2f) << after;
    };
    expectFresh("at the start");
    expectFresh("asked again");
    rig->transform().SetPosition({4, 0, 0});
    expectFresh("the rig moved");
    mount->transform().SetLocalEulerAngles({0, 30, 0});
    expectFresh("the mount turned");
    s.cameraObject->transform().SetLocalPosition({0, 0, -5});
    expectFresh("the camera moved");
    rig->transform().SetLocalScale({2, 2, 2});
    expectFresh("the rig scaled");
    s.cameraObject->transform().SetParent(&rig->transform(), true);
    rig->transform().SetPosition({-6, 0, 0});
    expectFresh("re-parented, then the rig moved");
}

TEST(Camera, DegenerateSettingsStillGiveFiniteProjections) {
    CameraScene s;
    const float bad[] = {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float size : bad) {
        s.camera->SetOrthographicSize(size);
        s.camera->SetScreenSize({0, -5});
        s.camera->SetClipPlanes(5, 5);
        Vec3 p = s.camera->WorldToScreenPoint({1, 1, 10});
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "size " << size;
        glm::mat4 m = s.camera->ProjectionMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r])) << "size " << size;
        EXPECT_GT(s.camera->OrthographicSize(), 0.0f);
        EXPECT_GT(s.camera->FarPlane(), s.camera->NearPlane());
    }
}

TEST(Camera, ScreenSizeReachesEveryCameraIncludingHiddenOnes) {
    CameraScene s;
    GameObject* hidden = s.scene.CreateObject("Spare");
    auto* spare = hidden->AddComponent<Camera>();
    hidden->SetActive(false);
    SetCameraScreenSize(s.scene, {800, 600});
    EXPECT_EQ(s.camera->ScreenSize(), Vec2(800, 600));
    EXPECT_EQ(spare->ScreenSize(), Vec2(800, 600));
    EXPECT_NEAR(spare->Aspect(), 800.0f / 600.0f, 1e-6f);
}

TEST(Camera, OrthoSizeTweenEndsOnTheTargetAndDiesWithTheCamera) {
    CameraScene s;
    TweenManager tweens(s.scene);
    s.camera->SetOrthographicSize(14);
    OrthoSizeTo(tweens, *s.camera, 20, 0.3f);
    for (int i = 0; i < 9; ++i) s.scene.Step(kFrame);
    EXPECT_GT(s.camera->OrthographicSize(), 14.0f);
    EXPECT_LT(s.camera->OrthographicSize(), 20.0f);
    for (int i = 0; i < 12; ++i) s.scene.Step(kFrame);
    EXPECT_FLOAT_EQ(s.camera->OrthographicSize(), 20.0f);

    OrthoSizeTo(tweens, *s.camera, 5, 1.0f);
    s.scene.Destroy(s.cameraObject);
    s.scene.Step(kFrame);
    s.scene.Step(kFrame);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace hl::test
