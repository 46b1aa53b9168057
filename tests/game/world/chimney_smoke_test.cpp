// A warm building breathes smoke from the chimney of the level that stands; a building without a
// level stays clear.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/world/ChimneySmoke.h"
#include "game/world/ParticleController.h"
#include "tests/game/world/BuildingFixture.h"

namespace hl::game::testing {
namespace {

// Records the position of each chimney puff asked for through the particle event, so no particle
// pool is needed to see the smoke. The subscription is keyed by the fixture's address and captures
// it, so the destructor must remove it under the same key.
class ChimneySmokeTest : public BuildingTest {
protected:
    ChimneySmokeTest() {
        ParticleController::PlayParticleAction.SubscribeFn(this, [this](Vec3 at, ParticleType type) {
            if (type == ParticleType::ChimneySmoke) puffs.push_back(at);
        });
    }
    ~ChimneySmokeTest() override { ParticleController::PlayParticleAction.UnsubscribeFn(this); }

    // The tops are offsets from the building, one per level: index 0 belongs to level 1. The
    // interval of half a second is 30 frames at the 60 a second used below.
    ChimneySmoke* AddSmoke(BuildingController* building, std::vector<Vec3> tops) {
        auto* smoke = building->gameObject().AddComponent<ChimneySmoke>();
        smoke->building = building;
        smoke->chimneyTops = std::move(tops);
        smoke->puffInterval = 0.5f;
        return smoke;
    }
    // Seconds of frames; the puffs seen during them.
    std::vector<Vec3> PuffsDuring(float seconds) {
        // Clearing first keeps earlier puffs out of the result. Rounding gives 180 frames for 3
        // seconds and does not drop one if the float product lands just below a whole number.
        puffs.clear();
        Frames(static_cast<int>(std::lround(seconds * 60.0f)));
        return puffs;
    }

    std::vector<Vec3> puffs;
};

TEST_F(ChimneySmokeTest, ABuildingSmokesOnceItsFirstLevelStandsAndNotBefore) {
    BuildingController* smelter = MakeBuilding({.type = TechnologyType::Smelter, .variants = 3});
    smelter->transform().SetPosition({10, 0, 4});
    ChimneySmoke* smoke = AddSmoke(smelter, {{0, 3, 0}, {0, 3.5f, 0}});
    Loaded();

    EXPECT_FALSE(smoke->IsWarm());
    EXPECT_TRUE(PuffsDuring(3.0f).empty()) << "a building the player has not got is cold";

    Gain(TechnologyType::Smelter);
    std::vector<Vec3> first = PuffsDuring(3.0f);
    EXPECT_TRUE(smoke->IsWarm());
    // Three seconds at half a second each make six puffs; the bounds allow one either way, since
    // the test does not fix where in the interval the first one falls.
    ASSERT_GE(first.size(), 5u) << "a puff every half second";
    EXPECT_LE(first.size(), 7u);
    // The building stands at (10, 0, 4) and its first top is (0, 3, 0), which adds up to (10, 3,
    // 4).
    for (const Vec3& at : first) EXPECT_EQ(at, Vec3(10, 3, 4)) << "at the first level's chimney, in the world";

    Gain(TechnologyType::Smelter, 2);  // level 3: beyond the list keeps the last chimney
    std::vector<Vec3> later = PuffsDuring(1.0f);
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.back(), Vec3(10, 3.5f, 4));
}

TEST_F(ChimneySmokeTest, OnlyTheWarmOfTwoBuildingsSmokes) {
    // A new player has the hearth at level 1 and no workshop yet.
    BuildingController* hearth = MakeBuilding({.type = TechnologyType::Hearth, .variants = 4});
    BuildingController* tower = MakeBuilding({.type = TechnologyType::Tower, .variants = 4});
    // The tower stands apart and has a taller chimney, so a puff from it could not be mistaken for
    // the hearth's.
    tower->transform().SetPosition({-6, 0, 0});
    AddSmoke(hearth, {{0, 1.4f, 0}});
    AddSmoke(tower, {{0, 5, 0}});
    Loaded();

    std::vector<Vec3> seen = PuffsDuring(2.0f);
    ASSERT_FALSE(seen.empty());
    for (const Vec3& at : seen) EXPECT_EQ(at, Vec3(0, 1.4f, 0)) << "only the hearth is warm";
}

TEST_F(ChimneySmokeTest, ABuildingWithoutAChimneyNeverSmokes) {
    BuildingController* hearth = MakeBuilding({.type = TechnologyType::Hearth, .variants = 4});
    // The hearth has a level from the start, so the empty list alone is what keeps it cold.
    ChimneySmoke* smoke = AddSmoke(hearth, {});
    Loaded();
    EXPECT_FALSE(smoke->IsWarm());
    EXPECT_TRUE(PuffsDuring(2.0f).empty());
}

}  // namespace
}  // namespace hl::game::testing
