// The rotation shake: bounded by its strength, fading, as many swings as its vibrato asks for,
// repeatable from a seed, and always back where it began.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/tween/TweenTestScene.h"

namespace hl::test {
namespace {

// Offset of `now` from `rest` as signed Euler degrees in (-180, 180].
Vec3 OffsetDegrees(const Quat& rest, const Quat& now) {
    Vec3 e = EulerFromQuat(glm::inverse(rest) * now);
    auto wrap = [](float d) { return d > 180.0f ? d - 360.0f : d; };
    return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

struct ShakeCase {
    const char* name;
    Vec3 strength;
    bool fadeOut;
};

class RotationShakeBounds : public ::testing::TestWithParam<ShakeCase> {};

TEST_P(RotationShakeBounds, StaysWithinStrengthAndReturnsToRest) {
    const ShakeCase& c = GetParam();
    TweenTestScene t(7);
    Transform& camera = t.scene.CreateObject("camera")->transform();
    const Quat rest = QuatFromEuler({10, 20, 0});
    camera.SetLocalRotation(rest);
    bool done = false;
    t.tweens.ShakeRotation(camera, 0.5f, c.strength, 10, 90, c.fadeOut).OnComplete([&] { done = true; });
    Vec3 largest{0.0f};
    for (int frame = 1; frame < 30; ++frame) {
        t.Steps(1);
        Vec3 off = OffsetDegrees(rest, camera.LocalRotation());
        float left = c.fadeOut ? 1.0f - frame / 30.0f : 1.0f;  // fading: the bound shrinks with time
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(std::abs(off[axis]), c.strength[axis] * left + 1e-3f) << c.name << " frame " << frame;
            largest[axis] = std::max(largest[axis], std::abs(off[axis]));
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (c.strength[axis] > 0) {
            EXPECT_GT(largest[axis], 0.1f * c.strength[axis]) << c.name << " barely moved";
        }
    }
    EXPECT_FALSE(done);
    t.Steps(1);
    EXPECT_TRUE(done);
    EXPECT_LT(AngleBetween(camera.LocalRotation(), rest), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Strengths, RotationShakeBounds,
                         ::testing::Values(ShakeCase{"evenFading", {5, 5, 5}, true},
                                           ShakeCase{"evenSteady", {5, 5, 5}, false},
                                           ShakeCase{"onlyRoll", {0, 0, 3}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RotationShake, VibratoIsShakesPerSecond) {
    // With no randomness every swing goes straight back: the offset crosses zero once between
    // consecutive peaks, so 0.5 s at 10 per second gives 5 peaks and 4 crossings.
    TweenTestScene t;
    Transform& camera = t.scene.CreateObject("camera")->transform();
    t.tweens.ShakeRotation(camera, 0.5f, 4.0f, 10, 0, false);
    std::vector<Vec3> path;
    for (int i = 0; i < 299; ++i) {
        t.Steps(1, 0.5f / 300.0f);
        path.push_back(OffsetDegrees(IdentityQuat(), camera.LocalRotation()));
    }
    Vec3 axis = glm::normalize(path[10]);
    int crossings = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        if ((glm::dot(path[i - 1], axis) > 0) != (glm::dot(path[i], axis) > 0)) ++crossings;
    EXPECT_EQ(crossings, 4);
}

std::vector<Quat> ShakePath(std::uint32_t sceneSeed, Random* own) {
    TweenTestScene t(sceneSeed);
    Transform& camera = t.scene.CreateObject("camera")->transform();
    t.tweens.ShakeRotation(camera, 0.5f, 5.0f, 10, 90, true, own);
    std::vector<Quat> path;
    for (int i = 0; i < 29; ++i) {
        t.Steps(1);
        path.push_back(camera.LocalRotation());
    }
    return path;
}

TEST(RotationShake, SameSeedShakesTheSameWay) {
    EXPECT_EQ(ShakePath(3, nullptr), ShakePath(3, nullptr));  // the scene's source
    EXPECT_NE(ShakePath(3, nullptr), ShakePath(4, nullptr));
    Random a(11), b(11);
    EXPECT_EQ(ShakePath(3, &a), ShakePath(99, &b));  // a source passed in wins over the scene's
}

TEST(RotationShake, ReturnTweenAfterTheShakeSettlesTheCameraAFewFramesLater) {
    // The camera's shake: on completion it eases its local rotation home over 0.1 s.
    TweenTestScene t;
    Transform& camera = t.scene.CreateObject("camera")->transform();
    TweenManager& tweens = *t.scene.GetService<TweenManager>();
    auto shake = [&] {
        tweens.ShakeRotation(camera, 0.5f, 5.0f, 10, 90).OnComplete([&] { tweens.LocalRotateTo(camera, IdentityQuat(), 0.1f); });
    };
    shake();
    t.Steps(15);
    shake();  // overlapping: the second starts from wherever the first has the camera
    t.Steps(30 + 5);
    EXPECT_GT(AngleBetween(camera.LocalRotation(), IdentityQuat()), 1e-4f);
    t.Steps(1);  // the second shake's return tween: started in frame 45, done six frames later
    EXPECT_LT(AngleBetween(camera.LocalRotation(), IdentityQuat()), 1e-4f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace hl::test
