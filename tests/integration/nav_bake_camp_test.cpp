// The navigation meshes the build bakes (tools/navbake) are the meshes the shipped camps build:
// a session starts from the baked file, and rebuilding from the scene gives the same polygons and
// the same paths between points all over the camp. A bake the game would call stale (the baker
// loading the scene differently from a start) fails here rather than slowing every start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/DataLocator.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/nav/NavWorld.h"
#include "engine/store/SaveDirectory.h"

namespace hl::app {
namespace {

class BakedCamp : public ::testing::TestWithParam<std::string> {};

TEST_P(BakedCamp, StartsFromTheBakedMeshWhichIsTheBuiltMesh) {
    const std::string biome = GetParam();
    auto dir = std::filesystem::temp_directory_path() / ("hl_nav_bake_" + biome + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    SessionConfig config;
    config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
    config.saveDir = SaveDirectory::Prepare(dir);
    config.scenePath = SceneForBiome(biome);
    config.navMeshFolders = GeneratedDataFolders(config.dataDir);
    {
        std::vector<std::string> lines;
        log::Sink previous = log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
        GameSession session(config);
        session.LoadScene();
        log::SetSink(previous);
        const std::string loaded = "[nav] loaded the baked navigation mesh of " + config.scenePath;
        bool usedBaked = false;
        for (const std::string& line : lines) usedBaked = usedBaked || line.rfind(loaded, 0) == 0;
        EXPECT_TRUE(usedBaked) << "no \"" << loaded << "\" line; the last was: " << (lines.empty() ? "" : lines.back());

        // Every pair of a 7 x 7 grid over the 72 x 72 ground, the far corner to the near one:
        // some ends fall inside footprints (no path), most paths bend around buildings.
        NavWorld& nav = *session.scene().GetService<NavWorld>();
        std::vector<Vec3> grid;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) grid.push_back({-33.0f + 11.0f * i, 0.0f, -33.0f + 11.0f * j});
        auto paths = [&] {
            std::vector<NavPath> out;
            for (std::size_t i = 0; i < grid.size(); ++i) out.push_back(nav.CalculatePath(grid[i], grid[grid.size() - 1 - i]));
            for (std::size_t i = 0; i + 7 < grid.size(); ++i) out.push_back(nav.CalculatePath(grid[i], grid[i + 7]));
            return out;
        };
        std::vector<NavPath> fromBaked = paths();
        NavBuildResult rebuilt = nav.Build();
        ASSERT_TRUE(rebuilt.ok) << rebuilt.error;
        std::vector<NavPath> fromBuilt = paths();
        int complete = 0;
        for (std::size_t i = 0; i < fromBaked.size(); ++i) {
            EXPECT_EQ(fromBaked[i].status, fromBuilt[i].status) << "path " << i;
            EXPECT_EQ(fromBaked[i].corners, fromBuilt[i].corners) << "path " << i;
            complete += fromBuilt[i].status == NavPathStatus::Complete;
        }
        EXPECT_GT(complete, static_cast<int>(fromBaked.size()) / 2);  // the table walks the camp
        session.Quit();
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Biomes, BakedCamp, ::testing::Values("winter", "western", "grass"));

}  // namespace
}  // namespace hl::app
