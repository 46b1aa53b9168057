/*
 * Gives a camera test its own scene with the camera already attached and ready to pose in world
 * space, plus a closeness check that applies its tolerance to each axis separately.
 */
#pragma once
// A scene with one camera object, and the vector comparison the camera tests share.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "tests/support/Frame.h"

namespace hl::test {

inline void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct CameraScene {
    CameraScene() {
        cameraObject = scene.CreateObject("Camera");
        camera = cameraObject->AddComponent<Camera>();
    }
    void Pose(const Vec3& position, const Vec3& eulerDegrees) {
        cameraObject->transform().SetPosition(position);
        cameraObject->transform().SetEulerAngles(eulerDegrees);
    }

    // Both pointers refer to objects made through this scene, so they must not be used once it has
    // destroyed them.
    Scene scene;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
};

}  // namespace hl::test
