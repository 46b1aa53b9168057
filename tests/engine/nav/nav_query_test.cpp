#include <gtest/gtest.h>

#include "tests/engine/nav/NavFixture.h"

namespace hl::navtest {
namespace {

bool InsideFootprint(const NavCarve& house, const Vec3& world) {
    Vec3 local = house.transform().InverseTransformPoint(world);
    return std::abs(local.x) < house.size.x / 2 && std::abs(local.z) < house.size.z / 2;
}

// Every corner, and every point between corners, stays out of the footprint.
void ExpectClearOf(const NavCarve& house, const NavPath& path) {
    for (std::size_t i = 0; i < path.corners.size(); ++i) {
        EXPECT_FALSE(InsideFootprint(house, path.corners[i])) << "corner " << i;
        if (i == 0) continue;
        for (int k = 1; k < 50; ++k) {
            Vec3 p = glm::mix(path.corners[i - 1], path.corners[i], k / 50.0f);
            ASSERT_FALSE(InsideFootprint(house, p)) << "segment " << i << " crosses the footprint";
        }
    }
}

struct Footprint {
    const char* name;
    Vec3 size;
    float yaw;
    float shortestAround;
};

class PathAroundFootprint : public ::testing::TestWithParam<Footprint> {};

TEST_P(PathAroundFootprint, IsCompleteAndNeverEntersIt) {
    const Footprint& f = GetParam();
    NavScene s;
    s.Ground({0, 0, 0}, {40, 0, 40});
    NavCarve* house = s.Carve({0, 0, 0}, f.size, f.yaw);
    s.Build();

    NavPath path = s.world.CalculatePath({-12, 0, 0}, {12, 0, 0});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the footprint";
    EXPECT_NEAR(path.corners.front().x, -12, 1e-3f);
    EXPECT_NEAR(path.corners.back().x, 12, 1e-3f);
    ExpectClearOf(*house, path);
    EXPECT_GT(path.Length(), f.shortestAround);
}

INSTANTIATE_TEST_SUITE_P(
    Houses, PathAroundFootprint,
    ::testing::Values(Footprint{"Square", {6, 3, 6}, 0, 24.5f},
                      Footprint{"Turned", {6, 3, 6}, 45, 24.5f},
                      // A long wall across the way: the path must go round one of its ends.
                      Footprint{"Wall", {2, 3, 24}, 0, 2 * std::sqrt(12.0f * 12 + 12 * 12)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavQuery, ATargetInsideAFootprintSamplesToTheNearestMeshPoint) {
    NavScene s;
    s.Ground({0, 0, 0}, {30, 0, 30});
    s.Carve({0, 0, 0}, {6, 3, 6});
    s.Build();
    const float r = s.surface->agentRadius;

    // Nearer to the +x wall than to any other.
    auto sampled = s.world.SamplePosition({2, 0, 0.5f}, 5);
    ASSERT_TRUE(sampled);
    EXPECT_NEAR(sampled->x, 3 + r, s.surface->cellSize + 0.05f);
    EXPECT_NEAR(sampled->z, 0.5f, 0.3f);
    EXPECT_NEAR(sampled->y, 0, 0.01f);

    // Too short a reach finds nothing, although the search box would touch the mesh at a corner.
    EXPECT_FALSE(s.world.SamplePosition({2, 0, 0.5f}, 0.5f));
    EXPECT_FALSE(s.world.SamplePosition({0, 0, 0}, 3.0f));
}

TEST(NavQuery, SamplingOverOpenGroundDropsThePointOntoIt) {
    NavScene s;
    s.Ground({0, 0, 0}, {30, 0, 30});
    s.Build();
    auto sampled = s.world.SamplePosition({5, 1.5f, -4}, 2);
    ASSERT_TRUE(sampled);
    EXPECT_NEAR(sampled->x, 5, 1e-4f);
    EXPECT_NEAR(sampled->y, 0, 0.01f);
    EXPECT_NEAR(sampled->z, -4, 1e-4f);
    // Far from everything, nothing; a negative reach is nothing rather than a failure.
    EXPECT_FALSE(s.world.SamplePosition({60, 0, 60}, 5));
    EXPECT_FALSE(s.world.SamplePosition({5, 0, -4}, -1));
}

TEST(NavQuery, ATargetOnAnIslandIsPartialAndEndsAtTheNearestReachableEdge) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20}, "Camp");
    s.Ground({20, 0, 0}, {6, 0, 6}, "Island");
    s.Build();

    NavPath path = s.world.CalculatePath({0, 0, 0}, {20, 0, 0});
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_NEAR(path.corners.back().x, 10 - s.surface->agentRadius, 0.3f);

    // The island itself is fine to walk on.
    EXPECT_EQ(s.world.CalculatePath({19, 0, 1}, {21, 0, -1}).status, NavPathStatus::Complete);
}

TEST(NavQuery, PathCompleteAnswersAsTheFullPathDoesAndKeepsAnsweringSoAfterARebuild) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20}, "Camp");
    GameObject* island = &s.Ground({20, 0, 0}, {6, 0, 6}, "Island")->gameObject();
    s.Carve({0, 0, 0}, {4, 2, 4}, 30);
    s.Build();
    const Vec3 points[] = {{0, 0, -6}, {-8, 0, 8}, {7, 0, 3}, {20, 0, 0}, {21, 0, -1}, {0, 0, 0}, {40, 0, 40}};
    auto agree = [&](const char* when) {
        // Twice, so the second answer comes from what the first one kept.
        for (int round = 0; round < 2; ++round)
            for (const Vec3& from : points)
                for (const Vec3& to : points)
                    EXPECT_EQ(s.world.PathComplete(from, to), s.world.CalculatePath(from, to).status == NavPathStatus::Complete)
                        << when << " round " << round << " from " << from.x << "," << from.z << " to " << to.x << "," << to.z;
    };
    agree("first mesh");
    // Without the island a target there is off the mesh; a kept answer must not outlive the mesh.
    island->SetActive(false);
    s.Build();
    agree("rebuilt mesh");
}

TEST(NavQuery, EndsFarFromTheMeshMakeThePathInvalid) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    s.Build();
    EXPECT_EQ(s.world.CalculatePath({0, 0, 0}, {40, 0, 0}).status, NavPathStatus::Invalid);
    EXPECT_EQ(s.world.CalculatePath({40, 0, 0}, {0, 0, 0}).status, NavPathStatus::Invalid);
    EXPECT_EQ(s.world.CalculatePath({0, 0, 0}, {0, 8, 0}).status, NavPathStatus::Invalid);
    EXPECT_TRUE(s.world.CalculatePath({0, 0, 0}, {40, 0, 0}).corners.empty());
    // Just over the edge still snaps onto it.
    EXPECT_EQ(s.world.CalculatePath({0, 0, 0}, {10.2f, 0, 0}).status, NavPathStatus::Complete);
}

}  // namespace
}  // namespace hl::navtest
