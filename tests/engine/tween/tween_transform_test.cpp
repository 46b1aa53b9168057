// Transform tweens: world against local moves under a parent, rotations the short way round,
// scale, and a single local axis through the generic float tween.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine/tween/TweenTestScene.h"

namespace hl::test {
namespace {

// For values that pass through a parent's rotation and scale, where rounding rules out exact
// equality. Local values that a tween writes directly as its end are compared with EXPECT_EQ
// instead.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A parent that is moved, turned and scaled, so world and local coordinates differ in every way.
struct TweenRig : TweenTestScene {
    // The child is left at the parent's origin without a turn of its own, so it starts at world
    // (10, 0, 0). The expected values in the tests below count on that.
    TweenRig() {
        parent = scene.CreateObject("rig");
        parent->transform().SetPosition({10, 0, 0});
        parent->transform().SetEulerAngles({0, 90, 0});
        parent->transform().SetLocalScale({2, 2, 2});
        child = scene.CreateObject("camera", parent);
    }
    GameObject* parent;
    GameObject* child;
};

TEST(TweenTransform, LocalMoveEndsOnTheLocalTargetUnderAParent) {
    TweenRig r;
    r.tweens.LocalMoveTo(r.child->transform(), {1, 0, 0}, 0.5f);
    r.Steps(30);
    EXPECT_EQ(r.child->transform().LocalPosition(), Vec3(1, 0, 0));
    // Scaling by 2 makes the local (1, 0, 0) into (2, 0, 0), the turn about y makes that (0, 0,
    // -2), and the parent's position adds 10 to x.
    ExpectNear(r.child->transform().Position(), {10, 0, -2});  // turned 90 degrees, doubled
}

TEST(TweenTransform, WorldMoveEndsOnTheWorldTargetEvenWhileTheParentMoves) {
    TweenRig r;
    r.tweens.MoveTo(r.child->transform(), {1, 2, 3}, 1.0f).SetEase(Ease::Linear);
    r.Steps(30);
    ExpectNear(r.child->transform().Position(), {5.5f, 1.0f, 1.5f});  // halfway in world space
    // The jump carries the child along, but the tween goes on writing world positions and so still
    // lands on its target. A target converted to local space once at the start would end shifted
    // by the jump of (-14, 7, 0), at (-13, 9, 3).
    r.parent->transform().SetPosition({-4, 7, 0});                    // the rig jumps mid-tween
    r.Steps(30);
    ExpectNear(r.child->transform().Position(), {1, 2, 3});
}

struct RotateCase {
    const char* name;
    bool world;
};

class TweenRotateShortWay : public ::testing::TestWithParam<RotateCase> {};

TEST_P(TweenRotateShortWay, From350To10DegreesPassesThroughZero) {
    TweenTestScene t;
    GameObject* rig = t.scene.CreateObject("rig");
    Transform& tr = t.scene.CreateObject("camera", rig)->transform();
    // With the parent unturned, world and local rotation are the same, so one set of checks on the
    // world rotation serves both cases.
    rig->transform().SetEulerAngles({0, 0, 0});
    tr.SetLocalEulerAngles({0, 350, 0});
    const Quat end = QuatFromEuler({0, 10, 0});
    if (GetParam().world)
        t.tweens.RotateTo(tr, end, 1.0f).SetEase(Ease::Linear);
    else
        t.tweens.LocalRotateTo(tr, end, 1.0f).SetEase(Ease::Linear);
    // Looks at each frame, because the end rotation alone cannot tell the two ways apart. The
    // angle from identity should fall from 10 degrees to 0 at frame 30 and rise to 10 again.
    for (int frame = 1; frame <= 60; ++frame) {
        t.Steps(1);
        // the long way would swing through 180; the short way never leaves the 20-degree arc
        EXPECT_LE(AngleBetween(tr.Rotation(), IdentityQuat()), 10.01f) << "frame " << frame;
        if (frame == 30) {
            EXPECT_LT(AngleBetween(tr.Rotation(), IdentityQuat()), 0.01f);
        }
    }
    EXPECT_LT(AngleBetween(tr.Rotation(), end), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Spaces, TweenRotateShortWay,
                         ::testing::Values(RotateCase{"world", true}, RotateCase{"local", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TweenTransform, WorldRotationUnderATurnedParentEndsOnTheWorldTarget) {
    TweenRig r;
    const Quat end = QuatFromEuler({30, 200, 0});
    r.tweens.RotateTo(r.child->transform(), end, 0.3f);
    r.Steps(18);
    EXPECT_LT(AngleBetween(r.child->transform().Rotation(), end), 1e-2f);
    // The parent's 90 degrees of yaw come off the world yaw, 200 - 90 = 110, and the pitch of 30
    // stays.
    EXPECT_LT(AngleBetween(r.child->transform().LocalRotation(), QuatFromEuler({30, 110, 0})), 1e-2f);
}

TEST(TweenTransform, ScaleTweenWritesTheLocalScale) {
    TweenRig r;
    r.child->transform().SetLocalScale({0, 0, 0});
    r.tweens.ScaleTo(r.child->transform(), {1, 1, 1}, 0.3f).SetEase(Ease::Linear);
    // 0.3 s is 18 frames, so 9 is half. The parent's scale of 2 plays no part, since the tween
    // reads and writes the child's own local scale.
    r.Steps(9);
    ExpectNear(r.child->transform().LocalScale(), {0.5f, 0.5f, 0.5f});
    r.Steps(9);
    EXPECT_EQ(r.child->transform().LocalScale(), Vec3(1, 1, 1));
}

TEST(TweenTransform, OneLocalAxisThroughAFloatTweenLeavesTheOtherAxesFree) {
    TweenTestScene t;
    Transform& body = t.scene.CreateObject("trolley")->transform();
    body.SetLocalPosition({3, 1, 0});
    t.tweens
        .FloatTo(
            body.GetLifetime(), [&body] { return body.LocalPosition().z; },
            [&body](float z) {
                // The position is read afresh for each write, so x and y keep whatever others have
                // set. Capturing it once would drag x back to 3 after the change below.
                Vec3 p = body.LocalPosition();
                body.SetLocalPosition({p.x, p.y, z});
            },
            40.0f, 10.0f)
        .SetEase(Ease::Linear);
    t.Steps(300);
    // 300 frames are 5 of the 10 seconds. The current z is passed back unchanged, so this write
    // moves x alone.
    body.SetLocalPosition({-2, 1, body.LocalPosition().z});  // something else moves x meanwhile
    t.Steps(300);
    EXPECT_EQ(body.LocalPosition(), Vec3(-2, 1, 40));
}

}  // namespace
}  // namespace hl::test
