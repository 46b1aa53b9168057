/*
 * Pins the conventions of the rotation helpers, the transform hierarchy and the random ranges.
 * Rotations are compared by the angle between them or by where they send a vector, within a small
 * tolerance, since float results are rarely exact. The transform test relies on the same yaw
 * direction as the rotation tests.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace hl {
namespace {

void ExpectClose(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The round trip compares rotations, not angles, because different Euler triples can describe the
// same turn.
TEST(Math, EulerRoundTrips) {
    const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 60}, {10, 200, 350}, {80, 10, 5}};
    for (const Vec3& e : cases) {
        Quat q = QuatFromEuler(e);
        Quat back = QuatFromEuler(EulerFromQuat(q));
        EXPECT_LT(AngleBetween(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectClose(EulerFromQuat(QuatFromEuler({0, 90, 0})), {0, 90, 0});
}

TEST(Math, YawTurnsForwardTowardsRight) {
    ExpectClose(QuatFromEuler({0, 90, 0}) * kForward, kRight);
    ExpectClose(QuatFromEuler({90, 0, 0}) * kForward, {0, -1, 0});  // pitch down
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}};
    for (const Vec3& d : dirs) ExpectClose(LookRotation(d) * kForward, glm::normalize(d));
    // A zero vector has no direction to face, and the expected answer is the identity rotation.
    EXPECT_LT(AngleBetween(LookRotation({0, 0, 0}), IdentityQuat()), 1e-3f);
}

TEST(Math, RotateTowardsStepsByAtMostTheMaximum) {
    Quat from = IdentityQuat();
    Quat to = QuatFromEuler({0, 90, 0});
    EXPECT_NEAR(AngleBetween(from, RotateTowards(from, to, 30)), 30.0f, 0.01f);
    EXPECT_LT(AngleBetween(to, RotateTowards(from, to, 120)), 0.01f);  // no overshoot
}

TEST(Transform, WorldAndLocalPoseUnderAParent) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    GameObject* child = scene.CreateObject("child", parent);
    child->transform().SetLocalPosition({0, 0, 1});
    // The parent's yaw of 90 turns the child's local +z into world +x, so 10 + 1 gives 11.
    ExpectClose(child->transform().Position(), {11, 0, 0});
    child->transform().SetPosition({10, 0, 2});
    // World +z is the turned parent's local -x, so an offset of 2 along z reads as -2 on x.
    ExpectClose(child->transform().LocalPosition(), {-2, 0, 0});
    // Re-parenting keeps the world pose by default.
    child->transform().SetParent(nullptr);
    ExpectClose(child->transform().Position(), {10, 0, 2});
    ExpectClose(child->transform().EulerAngles(), {0, 90, 0});
}

// Integer ranges leave out the upper bound, so Range(3, 6) gives 3, 4 or 5, while float ranges may
// reach theirs; equal bounds return that bound.
TEST(Random, SeedRepeatsAndRangesHoldTheirBounds) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    Random r(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        sawMin |= v == 3;
        float f = r.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace hl
