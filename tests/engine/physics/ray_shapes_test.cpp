// Ray against the collider shapes: entry distances and normals, and the rays that must miss (past
// the side, behind the origin, from inside).
#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>
#include <optional>

#include "engine/physics/RayShapes.h"

namespace hl {
namespace {

struct ShapeCase {
    const char* what;
    Ray ray;
    std::optional<float> distance;  // none: a miss
    Vec3 normal{0, 0, 0};
};

void ExpectContact(const std::optional<RayContact>& got, const ShapeCase& c) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(got.has_value(), c.distance.has_value());
    if (!got) return;
    EXPECT_NEAR(got->distance, *c.distance, 1e-4f);
    EXPECT_NEAR(got->normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(got->normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(got->normal.z, c.normal.z, 1e-4f);
}

const Vec3 kDown{0, -1, 0};
const Vec3 kAlongX{1, 0, 0};

TEST(RayShapes, SphereOfRadiusTwoAtTheOrigin) {
    const ShapeCase cases[] = {
        {"head on", {{-10, 0, 0}, kAlongX}, 8.0f, {-1, 0, 0}},
        {"from above", {{0, 5, 0}, kDown}, 3.0f, {0, 1, 0}},
        {"grazing past", {{-10, 2.01f, 0}, kAlongX}, std::nullopt},
        {"behind the origin", {{10, 0, 0}, kAlongX}, std::nullopt},
        {"from inside", {{0.5f, 0, 0}, kAlongX}, std::nullopt},
    };
    for (const ShapeCase& c : cases) ExpectContact(RaySphere(c.ray, {0, 0, 0}, 2.0f), c);
}

TEST(RayShapes, UprightCapsuleFromYZeroToFourWithRadiusOne) {
    // Segment (0,1,0)..(0,3,0): the body spans y 0..4.
    const ShapeCase cases[] = {
        {"side of the body", {{-5, 2, 0}, kAlongX}, 4.0f, {-1, 0, 0}},
        {"top cap from above, along the axis", {{0, 10, 0}, kDown}, 6.0f, {0, 1, 0}},
        {"bottom cap from below, along the axis", {{0, -3, 0}, {0, 1, 0}}, 3.0f, {0, -1, 0}},
        {"round of the top cap", {{-5, 3.5f, 0}, kAlongX}, 5.0f - std::sqrt(0.75f), {-std::sqrt(0.75f), 0.5f, 0}},
        {"above the top", {{-5, 4.2f, 0}, kAlongX}, std::nullopt},
        {"from inside", {{0, 2, 0}, kDown}, std::nullopt},
        {"parallel beside it", {{1.5f, 10, 0}, kDown}, std::nullopt},
    };
    for (const ShapeCase& c : cases) ExpectContact(RayCapsule(c.ray, {0, 1, 0}, {0, 3, 0}, 1.0f), c);
}

TEST(RayShapes, ABoxTurnedAndStretchedByItsTransform) {
    // A unit box stretched to 4 along its local x and turned 90 degrees about y: its local x now
    // runs along world -z, so it spans z -2..2 and x -0.5..0.5, centred at (10, 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1), Vec3(10, 0, 0));
    m = glm::rotate(m, glm::radians(90.0f), Vec3(0, 1, 0));
    m = glm::scale(m, Vec3(4, 1, 1));
    const ShapeCase cases[] = {
        {"face towards the origin", {{0, 0, 0}, kAlongX}, 9.5f, {-1, 0, 0}},
        {"stretched end", {{10, 0, -10}, {0, 0, 1}}, 8.0f, {0, 0, -1}},
        {"top", {{10, 5, 1.9f}, kDown}, 4.5f, {0, 1, 0}},
        {"past the stretched end", {{10, 5, 2.1f}, kDown}, std::nullopt},
        {"from inside", {{10, 0, 0}, kAlongX}, std::nullopt},
        {"behind", {{20, 0, 0}, kAlongX}, std::nullopt},
    };
    for (const ShapeCase& c : cases) ExpectContact(RayBox(c.ray, m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), c);
}

TEST(RayShapes, AFlattenedBoxIsNeverHit) {
    glm::mat4 flat = glm::scale(glm::mat4(1), Vec3(1, 0, 1));
    EXPECT_FALSE(RayBox({{0, 5, 0}, kDown}, flat, Vec3(-1), Vec3(1)));
}

}  // namespace
}  // namespace hl
