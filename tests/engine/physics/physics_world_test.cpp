// Ray queries over the scene's colliders: the nearest wins, and only colliders that are really
// there (active, enabled, in the mask, not on the way out) take part.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace hl::test {
namespace {

// Starts at z -50 with a unit direction, so a surface at z is hit at distance z + 50.
const Ray kDownTheZAxis{{0, 0, -50}, {0, 0, 1}};

// Three bodies on the same line, deliberately created far to near and overlapping.
struct Row : PhysicsScene {
    // Front faces along the ray: Near at z -1, Middle at 0.5 - 1 = -0.5, Far behind both. Near is
    // created last, so a query that kept the first collider it met would give the wrong answer.
    Row() {
        far = Body("Far", {0, 0, 10});
        middle = Body<BoxCollider>("Middle", {0, 0, 0.5f});
        middle->size = {2, 2, 2};
        nearest = Body<CapsuleCollider>("Near", {0, 0, 0});
        nearest->direction = 2;  // lying along z: its front cap is at z = -1
    }
    SphereCollider* far;
    BoxCollider* middle;
    CapsuleCollider* nearest;
};

TEST(PhysicsWorld, TheNearestOfOverlappingCollidersIsHit) {
    Row r;
    auto hit = r.world.Raycast(kDownTheZAxis);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, r.nearest);
    EXPECT_NEAR(hit->distance, 49.0f, 1e-4f);
    EXPECT_NEAR(hit->point.z, -1.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
}

TEST(PhysicsWorld, CollidersThatAreNotThereAreLookedThrough) {
    struct Case {
        const char* what;
        // Takes the nearest collider out of the query in one particular way; the lambdas capture
        // nothing and so convert to a plain function pointer.
        void (*hide)(Row&);
    };
    const Case cases[] = {
        {"disabled component", [](Row& r) { r.nearest->SetEnabled(false); }},
        {"inactive object", [](Row& r) { r.nearest->gameObject().SetActive(false); }},
        {"inactive parent",
         [](Row& r) {
             // Only the parent is switched off, so the collider must be left out because of an
             // ancestor's state and not its own.
             GameObject* parent = r.scene.CreateObject("Parent");
             r.nearest->transform().SetParent(&parent->transform());
             parent->SetActive(false);
         }},
        {"destroy requested this frame", [](Row& r) { r.scene.Destroy(&r.nearest->gameObject()); }},
        {"destroyed", [](Row& r) { r.scene.DestroyImmediate(&r.nearest->gameObject()); }},
        {"on another layer", [](Row& r) { r.nearest->layer = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row r;
        c.hide(r);
        // The mask leaves out layer 3 alone, so it decides the outcome only in the case that moves
        // the collider there.
        auto hit = r.world.Raycast(kDownTheZAxis, kUnlimited, ~(1u << 3));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, r.middle);
        // With Near gone, Middle's front face at z -0.5 gives 50 - 0.5 = 49.5.
        EXPECT_NEAR(hit->distance, 49.5f, 1e-4f);
    }
}

TEST(PhysicsWorld, AColliderShownAgainTakesPartAgain) {
    Row r;
    r.nearest->gameObject().SetActive(false);
    r.nearest->gameObject().SetActive(true);
    EXPECT_EQ(r.world.Raycast(kDownTheZAxis)->collider, r.nearest);
    // Exactly three: hiding and showing must neither lose the collider nor list it twice.
    EXPECT_EQ(r.world.Colliders().size(), 3u);
}

TEST(PhysicsWorld, DistanceLimitMaskAndIgnoredObjectNarrowTheQuery) {
    Row r;
    // Near is entered at distance 49, so a limit of 48.9 ends just short of it and 49.1 just
    // reaches it.
    EXPECT_FALSE(r.world.Raycast(kDownTheZAxis, 48.9f));
    EXPECT_TRUE(r.world.Raycast(kDownTheZAxis, 49.1f));
    EXPECT_FALSE(r.world.Raycast(kDownTheZAxis, kUnlimited, 0u));
    // A body's own colliders, children included, are passed over when it asks.
    SphereCollider* child = r.Body("Shield", {0, 0, -3}, &r.nearest->gameObject());
    EXPECT_EQ(r.world.Raycast(kDownTheZAxis)->collider, child);
    // Shield and Near are both skipped, since one is a child of the ignored object and the other
    // sits on it, which leaves Middle as the next hit.
    EXPECT_EQ(r.world.Raycast(kDownTheZAxis, kUnlimited, kAllLayers, &r.nearest->gameObject())->collider, r.middle);
}

TEST(PhysicsWorld, ShapesFollowTheirTransformsAndAnUnnormalisedRayStillMeasuresWorldUnits) {
    PhysicsScene s;
    SphereCollider* ball = s.Body("Ball", {0, 0, 0});
    ball->center = {0, 1, 0};
    ball->transform().SetLocalScale({1, 3, 1});  // radius 1.5, centre 3 up
    // The direction has length 4. The top of the ball is at 3 + 1.5 = 4.5, so the distance must be
    // 15.5 world units and not 15.5 / 4 = 3.875 multiples of the direction.
    Ray slow{{0, 20, 0}, {0, -4, 0}};
    auto hit = s.world.Raycast(slow);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 20.0f - 4.5f, 1e-4f);
    // The ball now begins well to the side of x 0, so the same ray passes it; a cached shape would
    // still be hit.
    ball->transform().SetPosition({5, 0, 0});
    EXPECT_FALSE(s.world.Raycast(slow));
}

TEST(PhysicsWorld, AWorldMadeAfterTheCollidersFindsThemAndColliderOutliveItSafely) {
    Scene scene;
    GameObject* o = scene.CreateObject("Ball");
    auto* ball = o->AddComponent<SphereCollider>();
    scene.CreateObject("Hidden")->AddComponent<SphereCollider>()->gameObject().SetActive(false);
    {
        // Lives only in this block, while the scene and its colliders go on, so the lines after it
        // run with the world already destroyed.
        PhysicsWorld world(scene);
        ASSERT_EQ(world.Colliders().size(), 1u);
        EXPECT_EQ(world.Raycast({{0, 0, -5}, {0, 0, 1}})->collider, ball);
    }
    EXPECT_EQ(scene.GetService<PhysicsWorld>(), nullptr);
    o->SetActive(false);  // leaving a world that is gone is harmless
    // Both objects are inactive by now, so a new world must collect nothing, including the ball
    // that the first world had listed.
    PhysicsWorld again(scene);
    EXPECT_TRUE(again.Colliders().empty());
}

}  // namespace
}  // namespace hl::test
