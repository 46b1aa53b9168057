// Between hunts an animal grazes and walks about its patch; struck or dead it stands, and a
// seeded game wanders the same way every time.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/AnimalWander.h"
#include "tests/game/world/resource_fixture.h"

namespace hl::game::testing {
namespace {

class AnimalWanderTest : public WorldFixture {
protected:
    // The base fixture is set up first because its node animation is copied here. The copy gains
    // the "Speed" parameter that the tests read back, and Build() follows so that the new
    // parameter is included.
    void SetUp() override {
        WorldFixture::SetUp();
        walkAnimation = nodeAnimation;
        walkAnimation.floatParameters.push_back({"Speed", 0.0f});
        walkAnimation.Build();
    }

    // Makes a node that three hunts kill and that hides and respawns after short times, then gives
    // it a wanderer with a patch of radius 2 and grazes of 1 to 3 seconds. `animal` and `wander`
    // are overwritten, so Track() follows the latest animal made.
    AnimalWander* MakeAnimal(const std::string& name, Vec3 at) {
        ResourceController* node = MakeNode(name, [&](ResourceController& n) {
            n.resourceType = ResourceType::Animal;
            n.startHP = 3;
            n.respownTime = 1.0f;
            n.hideTime = 1.0f;
            n.transform().SetPosition(at);
            wander = n.gameObject().AddComponent<AnimalWander>();
            wander->animal = &n;
            wander->body = n.resourceBody;
            wander->wanderRadius = 2.0f;
            wander->minGrazeSeconds = 1.0f;
            wander->maxGrazeSeconds = 3.0f;
            wander->animator = n.resAnimator;
            n.resAnimator->controller = &walkAnimation;
        });
        animal = node;
        return wander;
    }
    // The animal's positions, one a frame, for `seconds`; its body's facing beside them.
    std::vector<Vec3> Track(float seconds) {
        std::vector<Vec3> path;
        facings.clear();
        paces.clear();
        // Sampled after each frame, so an index means the same frame in all three lists; 90
        // seconds give 5400 entries.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            Frames(1);
            path.push_back(animal->transform().Position());
            facings.push_back(wander->body->Forward());
            paces.push_back(animal->resAnimator->GetFloat("Speed"));
        }
        return path;
    }

    ResourceController* animal = nullptr;
    AnimalWander* wander = nullptr;
    std::vector<Vec3> facings;
    std::vector<float> paces;  // the animator's "Speed", one a frame
    AnimatorController walkAnimation;
};

TEST_F(AnimalWanderTest, ItWalksAboutItsPatchFacingTheWayItGoesAndNeverLeavesIt) {
    const Vec3 home{5, 0.25f, -3};
    MakeAnimal("Boar", home);
    std::vector<Vec3> path = Track(90.0f);

    float walked = 0.0f, farthest = 0.0f;
    int walkingFrames = 0, facingFrames = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vec3 step = path[i] - path[i - 1];
        walked += glm::length(step);
        farthest = std::max(farthest, glm::distance(Vec3(path[i].x, 0, path[i].z), Vec3(home.x, 0, home.z)));
        EXPECT_FLOAT_EQ(path[i].y, home.y) << "it keeps to the ground it stands on";
        EXPECT_LE(glm::length(step), wander->walkSpeed / 60.0f + 1e-4f) << "no jumps";
        // A grazing animal has a step of zero length, which has no direction to normalize.
        if (glm::length(step) > 1e-5f) {
            ++walkingFrames;
            Vec3 facing = facings[i];
            facing.y = 0;
            // A dot product above 0.9 means within about 26 degrees of the direction walked.
            facingFrames += glm::dot(glm::normalize(facing), glm::normalize(step)) > 0.9f ? 1 : 0;
        }
    }
    EXPECT_GT(walked, 6.0f) << "several walks in a minute and a half";
    EXPECT_LE(farthest, wander->wanderRadius + 1e-3f);
    EXPECT_LT(walkingFrames, static_cast<int>(path.size())) << "it also stands grazing";
    // A quarter of the walking frames may be spent turning. With no walking at all this would
    // compare 0 > 0 and fail, so it also demands movement.
    EXPECT_GT(facingFrames, walkingFrames * 3 / 4) << "it faces where it goes once it has turned";
    // Its legs go while it walks and rest while it grazes.
    int pacedWalking = 0, stillGrazing = 0, grazingFrames = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const bool moved = glm::length(path[i] - path[i - 1]) > 1e-5f;
        if (moved) pacedWalking += paces[i] > 0.1f ? 1 : 0;
        else {
            ++grazingFrames;
            stillGrazing += paces[i] < 0.1f ? 1 : 0;
        }
    }
    EXPECT_GT(pacedWalking, walkingFrames * 3 / 4);
    EXPECT_GT(stillGrazing, grazingFrames * 3 / 4);
}

TEST_F(AnimalWanderTest, StruckItStandsDeadItStaysAndWholeAgainItWandersOn) {
    MakeAnimal("Boar", {0, 0, 0});
    // Until it is out walking, so a stand is not just a graze.
    for (int i = 0; i < 60 * 20 && !wander->IsWalking(); ++i) Frames(1);
    // The loop above also ends after 1200 frames without a walk, so the reason it stopped has to
    // be checked.
    ASSERT_TRUE(wander->IsWalking());

    animal->Hunt();
    const Vec3 struck = animal->transform().Position();
    // Six seconds is twice the longest graze, so an animal still free to wander would have set off
    // by now.
    Track(6.0f);
    EXPECT_EQ(animal->transform().Position(), struck) << "a struck animal waits for the hunter";
    EXPECT_FALSE(wander->IsWalking());

    // The second and third blows use up the 3 hit points.
    animal->Hunt();
    animal->Hunt();  // dead: its nodes (none here) are gone, so it hides and respawns
    EXPECT_FALSE(animal->CanContinueHunt());
    Track(1.0f);
    EXPECT_EQ(animal->transform().Position(), struck) << "the dead do not walk";

    // Twenty seconds cover the hiding and respawn times of one second each and leave room for
    // several grazes and walks.
    std::vector<Vec3> after = Track(20.0f);
    ASSERT_TRUE(animal->CanContinueHunt()) << "respawned";
    EXPECT_NE(after.back(), struck) << "whole again, it grazes about once more";
}

TEST_F(AnimalWanderTest, TheSameSeedWandersTheSameWay) {
    auto pathFrom = [this](std::uint32_t seed, const char* name) {
        // Reseeded before the animal is made, so that whatever it draws from the scene's generator
        // starts from the same place in the sequence.
        scene.random().Seed(seed);
        MakeAnimal(name, {0, 0, 0});
        std::vector<Vec3> path = Track(30.0f);
        // Switched off so that this animal does not go on wandering beside the next one in the
        // shared scene.
        animal->gameObject().SetActive(false);
        for (Vec3& p : path) p -= path.front();
        return path;
    };
    const std::vector<Vec3> first = pathFrom(7, "First");
    // Positions are compared exactly, without a tolerance, over 1800 frames.
    EXPECT_EQ(pathFrom(7, "Again"), first);
    EXPECT_NE(pathFrom(8, "Other"), first);
}

}  // namespace
}  // namespace hl::game::testing
