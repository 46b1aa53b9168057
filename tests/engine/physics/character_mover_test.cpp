// The character mover: falling under gravity onto the ground, walking at the asked velocity, and
// the ground made of colliders (stepping up, staying on a slope, falling off a ledge).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CharacterMover.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace hl::test {
namespace {

// Calls MoveWithGravity every frame with a fixed velocity, as a walking creature does.
struct Walker : Component {
    CharacterMover* mover = nullptr;
    Vec3 velocity{0, 0, 0};
    void OnUpdate() override { mover->MoveWithGravity(velocity); }
};

struct MoverScene : PhysicsScene {
    MoverScene(const Vec3& start, const Vec3& velocity) {
        body = scene.CreateObject("Beast");
        body->transform().SetPosition(start);
        mover = body->AddComponent<CharacterMover>();
        // Its own body collider must not count as ground under its feet.
        auto* capsule = body->AddComponent<CapsuleCollider>();
        capsule->center = {0, 1, 0};
        auto* walker = body->AddComponent<Walker>();
        walker->mover = mover;
        walker->velocity = velocity;
    }
    Vec3 At() const { return body->transform().Position(); }

    GameObject* body = nullptr;
    CharacterMover* mover = nullptr;
};

TEST(CharacterMover, FallsUnderGravityOntoTheGroundAndStaysThere) {
    MoverScene m({0, 5, 0}, {0, 0, 0});
    m.mover->groundHeight = 0.5f;
    float previous = 5.0f;
    int landedFrame = -1;
    for (int frame = 1; frame <= 90; ++frame) {
        m.Steps(1);
        float y = m.At().y;
        EXPECT_GE(y, 0.5f) << "frame " << frame;
        EXPECT_LE(y, previous) << "frame " << frame;
        if (landedFrame < 0 && m.mover->IsGrounded()) landedFrame = frame;
        previous = y;
    }
    // From 4.5 units up with g = 9.81 the fall takes sqrt(2 * 4.5 / 9.81) = 0.958 s, about 57 frames.
    EXPECT_NEAR(landedFrame, 57, 2);
    EXPECT_FLOAT_EQ(m.At().y, 0.5f);
    EXPECT_TRUE(m.mover->IsGrounded());
    EXPECT_EQ(m.mover->Velocity(), Vec3(0, 0, 0));
}

TEST(CharacterMover, WalksAtItsHorizontalVelocityAndDropsTheVerticalPart) {
    MoverScene m({0, 0, 0}, {3, 7, -4});
    m.Steps(60);
    EXPECT_NEAR(m.At().x, 3.0f, 1e-3f);
    EXPECT_NEAR(m.At().z, -4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m.At().y, 0.0f);
    EXPECT_NEAR(m.mover->Velocity().x, 3.0f, 1e-3f);
    EXPECT_NEAR(m.mover->Velocity().y, 0.0f, 1e-3f);
    EXPECT_NEAR(m.mover->Velocity().z, -4.0f, 1e-3f);
}

TEST(CharacterMover, ScaledTimeSlowsTheWalk) {
    MoverScene m({0, 0, 0}, {2, 0, 0});
    m.scene.SetTimeScale(0.5f);
    m.Steps(60);
    EXPECT_NEAR(m.At().x, 1.0f, 1e-3f);
    m.scene.SetTimeScale(0.0f);
    m.Steps(10);
    EXPECT_NEAR(m.At().x, 1.0f, 1e-3f);
    EXPECT_EQ(m.mover->Velocity(), Vec3(0, 0, 0));
}

TEST(CharacterMover, StepsOntoLowGroundCollidersAndIgnoresTallOnes) {
    MoverScene m({0, 0, 0}, {1, 0, 0});
    m.Slab("Kerb", {3, 0.1f, 0}, {2, 0.2f, 4});      // top 0.2: within the step
    m.Slab("Wall", {6, 1.0f, 0}, {1, 2.0f, 4});      // top 2: a wall, not ground
    m.Steps(150);                                    // x = 2.5, on the kerb
    EXPECT_NEAR(m.At().y, 0.2f, 1e-4f);
    EXPECT_TRUE(m.mover->IsGrounded());
    m.Steps(180);                                    // x = 5.5, past the kerb, beside the wall
    EXPECT_NEAR(m.At().y, 0.0f, 1e-4f);
    m.Steps(60);                                     // x = 6.5, through it: no sideways collision
    EXPECT_NEAR(m.At().y, 0.0f, 1e-4f);
}

TEST(CharacterMover, FollowsAGentleSlopeDownButFallsOffALedge) {
    MoverScene m({0, 3, 0}, {2, 0, 0});
    BoxCollider* ramp = m.Slab("Ramp", {5, 2, 0}, {12, 0.2f, 4});
    ramp->transform().SetEulerAngles({0, 0, -5});  // falls by about 0.087 per unit of x
    m.Steps(30);  // drops the half unit onto the high end of the ramp
    ASSERT_TRUE(m.mover->IsGrounded());
    // The ramp ends near x = 11; all the way there the body keeps to it, never hopping off.
    for (int frame = 0; m.At().x < 10.8f; ++frame) {
        ASSERT_LT(frame, 400);
        m.Steps(1);
        EXPECT_TRUE(m.mover->IsGrounded()) << "x " << m.At().x;
    }
    // Beyond it the flat ground lies about 1.6 units down: a fall, not a step.
    int airborne = 0;
    for (int frame = 0; frame < 90; ++frame) {
        m.Steps(1);
        if (!m.mover->IsGrounded()) ++airborne;
    }
    EXPECT_GT(airborne, 20);
    EXPECT_TRUE(m.mover->IsGrounded());
    EXPECT_FLOAT_EQ(m.At().y, 0.0f);
}

TEST(CharacterMover, PlainMoveKeepsItAboveTheGroundWithoutGravity) {
    MoverScene m({0, 2, 0}, {0, 0, 0});
    m.scene.Step(kFrame);  // Walker's zero velocity: falls a little
    m.body->GetComponent<Walker>()->SetEnabled(false);
    float y = m.At().y;
    m.mover->Move({1, 0, 0});
    EXPECT_FLOAT_EQ(m.At().y, y);  // no gravity in a plain move
    EXPECT_FALSE(m.mover->IsGrounded());
    m.mover->Move({0, -10, 0});
    EXPECT_FLOAT_EQ(m.At().y, 0.0f);
    EXPECT_TRUE(m.mover->IsGrounded());
    m.mover->Move({0, 1, 0});  // a lift leaves the ground
    EXPECT_FALSE(m.mover->IsGrounded());
}

}  // namespace
}  // namespace hl::test
