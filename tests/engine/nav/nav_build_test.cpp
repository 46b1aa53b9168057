#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "tests/engine/nav/NavFixture.h"

namespace hl::navtest {
namespace {

struct Unbuildable {
    const char* name;
    std::function<void(NavScene&)> setUp;
    const char* errorMentions;
};

class NavBuildFailure : public ::testing::TestWithParam<Unbuildable> {};

TEST_P(NavBuildFailure, IsAClearErrorAndLeavesAWorldThatAnswersNothing) {
    std::vector<std::string> lines;
    auto previous = log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
    NavScene s;
    GetParam().setUp(s);
    NavAgent* agent = s.Agent({0, 0, 0});

    NavBuildResult r = s.world.Build();
    log::SetSink(previous);

    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(GetParam().errorMentions), std::string::npos) << r.error;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("[nav] ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(r.error), std::string::npos);

    EXPECT_FALSE(s.world.IsBuilt());
    EXPECT_FALSE(s.world.SamplePosition({0, 0, 0}, 100));
    EXPECT_EQ(s.world.CalculatePath({0, 0, 0}, {1, 0, 0}).status, NavPathStatus::Invalid);
    EXPECT_FALSE(agent->SetDestination({1, 0, 0}));
    s.Run(0.1f);  // stepping a world without a mesh is harmless
    EXPECT_EQ(agent->transform().Position(), Vec3(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, NavBuildFailure,
    ::testing::Values(
        Unbuildable{"NoGroundAtAll", [](NavScene&) {}, "no active NavGround"},
        Unbuildable{"OnlyAHiddenGround",
                    [](NavScene& s) { s.Ground({0, 0, 0}, {20, 0, 20})->gameObject().SetActive(false); },
                    "no active NavGround"},
        Unbuildable{"OnlyADisabledGround",
                    [](NavScene& s) { s.Ground({0, 0, 0}, {20, 0, 20})->SetEnabled(false); },
                    "no active NavGround"},
        Unbuildable{"GroundCoveredByAFootprint",
                    [](NavScene& s) {
                        s.Ground({0, 0, 0}, {10, 0, 10});
                        s.Carve({0, 0, 0}, {12, 2, 12});
                    },
                    "nothing walkable"},
        Unbuildable{"GroundTooSteep",
                    [](NavScene& s) {
                        s.Ground({0, 0, 0}, {10, 0, 10})->transform().SetEulerAngles({0, 0, 60});
                    },
                    "nothing walkable"},
        Unbuildable{"NoSurfaceParameters",
                    [](NavScene& s) {
                        s.Ground({0, 0, 0}, {10, 0, 10});
                        s.scene.DestroyImmediate(&s.surface->gameObject());
                    },
                    "no active NavSurface"},
        Unbuildable{"TwoSurfaces",
                    [](NavScene& s) {
                        s.Ground({0, 0, 0}, {10, 0, 10});
                        s.scene.CreateObject("Second")->AddComponent<NavSurface>();
                    },
                    "more than one active NavSurface (Navigation, Second)"},
        Unbuildable{"ZeroCellSize",
                    [](NavScene& s) {
                        s.Ground({0, 0, 0}, {10, 0, 10});
                        s.surface->cellSize = 0;
                    },
                    "NavSurface.cellSize must be above 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Survivors decide they have arrived by comparing their height with targets at ground level,
// so the mesh must sit on the ground as authored, not a voxel above it.
TEST(NavBuild, TheMeshLiesOnTheAuthoredGroundHeight) {
    struct Case {
        float top;
        float thickness;
    };
    for (Case c : {Case{0, 0}, Case{0, 1}, Case{1.5f, 0}, Case{-2.3f, 0.5f}}) {
        NavScene s;
        s.Ground({0, c.top, 0}, {10, c.thickness, 10});
        s.Build();
        auto onMesh = s.world.SamplePosition({2, c.top + 0.6f, -1}, 1);
        ASSERT_TRUE(onMesh) << "ground at " << c.top;
        EXPECT_NEAR(onMesh->y, c.top, 0.01f) << "ground at " << c.top;
        EXPECT_NEAR(onMesh->x, 2, 1e-4f);
        EXPECT_NEAR(onMesh->z, -1, 1e-4f);
    }
}

// The climb is given in world units and has to become voxels; a step below it joins the two
// floors, a step above it does not.
TEST(NavBuild, StepsUpToTheAgentsClimbAreWalkableAndHigherOnesAreNot) {
    struct Case {
        float step;
        NavPathStatus expected;
    };
    for (Case c : {Case{0.3f, NavPathStatus::Complete}, Case{0.8f, NavPathStatus::Partial}}) {
        NavScene s;
        s.surface->agentMaxClimb = 0.4f;
        s.Ground({0, 0, 0}, {30, 0, 30});
        s.Ground({8, c.step, 0}, {6, c.step, 6}, "Deck");
        s.Build();
        NavPath path = s.world.CalculatePath({-8, 0, 0}, {8, c.step, 0});
        EXPECT_EQ(path.status, c.expected) << "step " << c.step;
    }
}

TEST(NavBuild, TheWalkableAreaKeepsTheAgentRadiusClearOfFootprintsAndTheGroundEdge) {
    for (float radius : {0.3f, 1.0f}) {
        NavScene s;
        s.surface->agentRadius = radius;
        s.Ground({0, 0, 0}, {20, 0, 20});
        s.Carve({0, 0, 0}, {4, 3, 4});
        s.Build();
        // From inside the footprint, the nearest walkable point lies about a radius beyond its wall.
        // The radius is rounded up to whole cells, an open edge loses a cell more as a drop, and
        // simplifying the outline may shave a little off.
        const float slack = 2 * s.surface->cellSize + 1e-3f;
        const float shaved = s.surface->cellSize / 2;
        auto fromInside = s.world.SamplePosition({1.5f, 0, 0}, 5);
        ASSERT_TRUE(fromInside);
        EXPECT_GE(fromInside->x, 2 + radius - shaved) << "radius " << radius;
        EXPECT_LE(fromInside->x, 2 + radius + slack) << "radius " << radius;
        // And from beyond the ground's edge, at least a radius inside it.
        auto fromOutside = s.world.SamplePosition({12, 0, 3}, 5);
        ASSERT_TRUE(fromOutside);
        EXPECT_LE(fromOutside->x, 10 - radius + shaved) << "radius " << radius;
        EXPECT_GE(fromOutside->x, 10 - radius - slack) << "radius " << radius;
    }
}

TEST(NavBuild, RebuildingReplacesTheMesh) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    s.Build();
    EXPECT_TRUE(s.world.SamplePosition({5, 0, 5}, 0.5f));
    s.Carve({5, 0, 5}, {4, 2, 4});
    s.Build();
    EXPECT_FALSE(s.world.SamplePosition({5, 0, 5}, 0.5f));
}

}  // namespace
}  // namespace hl::navtest
