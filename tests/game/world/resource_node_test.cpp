/*
 * Exercises a resource node through its whole life: spawning stock, reserving and collecting
 * units, hiding and respawning after timed waits, registering by the player's stage, and being
 * hunted as an animal with nested remains. Tests build nodes through the fixture, act on them
 * directly or raise game events, then step the scene in 1/60 s frames and check counters,
 * visibility, animator triggers and recorded effects. Timed tests step to one frame before a
 * deadline, check that nothing has changed, then step one more. The hunting tests add a boar whose
 * meat and skin become available at its death, and whose return depends on what happens to them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/GameEvents.h"
#include "tests/game/world/resource_fixture.h"

namespace hl::game {
namespace {

using testing::WorldFixture;

class ResourceNodeTest : public WorldFixture {};

TEST_F(ResourceNodeTest, ASpawnedNodeHoldsItsStockAndShowsAPuffAboveItself) {
    ResourceController* tree = MakeNode("Tree", ResourceType::Wood, 4);
    tree->transform().SetPosition({3, 0, -2});
    // Birth inside MakeNode has already spawned the node once, so earlier requests are dropped and
    // the count below belongs to the explicit spawn alone.
    effects.clear();
    tree->SpowResource();

    EXPECT_TRUE(tree->CanSelectResource());
    EXPECT_EQ(tree->currentCount, 4);
    EXPECT_EQ(tree->freeCount, 4);
    EXPECT_EQ(tree->hp, 5);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].type, ParticleType::Puff);
    // The puff appears one unit above the node's position: y goes from 0 to 1 while x and z stay.
    EXPECT_EQ(effects[0].position, Vec3(3, 1, -2));
}

// The turn is measured in the body's own frame: inverse(before) * after leaves the rotation
// applied on the local side. With the body tilted 90 degrees about x, a turn about world up would
// show here as a turn about local z, giving axis.y near 0 and failing the check.
TEST_F(ResourceNodeTest, EachSpawnTurnsTheBodyAboutItsOwnUpAxisByAtMostHalfATurn) {
    ResourceController* stone = MakeNode("Stone", ResourceType::Stone, 1);
    Transform& body = *stone->resourceBody.Get();
    body.SetLocalRotation(QuatFromEuler({90, 0, 0}));  // tilted: "own up" is no longer world up
    for (int i = 0; i < 20; ++i) {
        Quat before = body.LocalRotation();
        stone->SpowResource();
        Quat turn = glm::inverse(before) * body.LocalRotation();
        Vec3 axis = glm::axis(turn);
        float degrees = glm::degrees(glm::angle(turn));
        EXPECT_LE(degrees, 180.01f);
        // The axis of a nearly zero rotation carries no usable direction, so tiny turns are
        // skipped. The absolute value below accepts turns either way, since the angle comes out
        // unsigned and the direction ends up in the sign of the axis.
        if (degrees > 0.5f) {
            EXPECT_NEAR(std::abs(axis.y), 1.0f, 1e-3f) << "turn " << i;
        }
    }
}

// One reservation on a fresh node. The expected result is freeUnits minus asked, with asked first
// limited to 0..freeUnits: 5 free and 9 asked leaves 0, while -2 asked leaves 5.
struct SelectCase {
    int freeUnits;
    int asked;
    int freeAfter;
};

TEST_F(ResourceNodeTest, SelectingReservesWhatIsAskedButNeverMoreThanIsFreeNorLessThanNothing) {
    const SelectCase cases[] = {{5, 3, 2}, {5, 5, 0}, {5, 9, 0}, {5, 0, 5}, {5, -2, 5}, {0, 1, 0}};
    for (const SelectCase& c : cases) {
        ResourceController* node = MakeNode("Bush", ResourceType::Food, c.freeUnits);
        node->SelectResource(c.asked);
        EXPECT_EQ(node->freeCount, c.freeAfter) << c.freeUnits << " free, asked " << c.asked;
        // Reserving moves freeCount alone. currentCount is the stock that is physically there and
        // drops when a stroke collects it.
        EXPECT_EQ(node->currentCount, c.freeUnits) << "selecting takes nothing";
    }
}

// With 3 units and strokes of 2, the first leaves 1 and sets Raise, and the second returns the
// remaining 1 and sets Empty instead. The emptying stroke still shows its hit effect, which makes
// two effects, while the refused third stroke adds none.
TEST_F(ResourceNodeTest, StrokesTakeUnitsShakeTheNodeAndTheLastOneEmptiesIt) {
    ResourceController* tree = MakeNode("Tree", ResourceType::Wood, 3);
    effects.clear();

    EXPECT_EQ(tree->CollectResource(2), 2);
    // Took also clears the trigger, so the later check for Raise sees what the second stroke did
    // and not a leftover of this one.
    EXPECT_TRUE(Took(*tree, "Raise"));
    EXPECT_FALSE(Took(*tree, "Empty"));
    EXPECT_TRUE(tree->CanContinueCollect());

    EXPECT_EQ(tree->CollectResource(2), 1) << "only what is left";
    EXPECT_FALSE(Took(*tree, "Raise"));
    EXPECT_TRUE(Took(*tree, "Empty"));
    EXPECT_FALSE(tree->CanContinueCollect()) << "hiding has begun";
    EXPECT_FALSE(tree->CanSelectResource());

    ASSERT_EQ(effects.size(), 2u);
    for (const auto& e : effects) EXPECT_EQ(e.type, ParticleType::HitWood);

    EXPECT_EQ(tree->CollectResource(5), 0) << "an unavailable node gives nothing";
    EXPECT_EQ(tree->currentCount, 0);
    EXPECT_EQ(effects.size(), 2u);
}

// The two waits run one after the other: 2 s is 120 frames until hiding, then 3 s is 180 frames
// counted from the hiding and not from the last stroke. The Restore trigger is set at the moment
// of hiding, while the puff waits for the respawn.
TEST_F(ResourceNodeTest, AnEmptiedNodeHidesAfterHideTimeAndComesBackAfterRespawnTime) {
    ResourceController* tree = MakeNode("Tree", [](ResourceController& n) {
        n.resourceType = ResourceType::Wood;
        n.resourceCount = 2;
        n.hideTime = 2;
        n.respownTime = 3;
    });
    // Reserving both units brings freeCount to 0, so finding 2 free after the respawn proves that
    // the count was reset.
    tree->SelectResource(2);
    tree->CollectResource(2);
    Took(*tree, "Empty");
    effects.clear();

    Frames(119);
    EXPECT_TRUE(Shown(*tree));
    EXPECT_FALSE(Took(*tree, "Restore"));
    Frames(1);
    EXPECT_FALSE(Shown(*tree)) << "hidden on the 120th frame (2 s)";
    EXPECT_TRUE(Took(*tree, "Restore"));

    Frames(179);
    EXPECT_FALSE(tree->CanSelectResource());
    EXPECT_TRUE(effects.empty());
    Frames(1);
    EXPECT_TRUE(Shown(*tree)) << "back 3 s after hiding";
    EXPECT_TRUE(tree->CanSelectResource());
    EXPECT_EQ(tree->currentCount, 2);
    EXPECT_EQ(tree->freeCount, 2) << "old reservations do not survive a respawn";
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].type, ParticleType::Puff);
}

struct WaitCase {
    float hideTime;
    float respownTime;
    int framesToHide;     // 0: hidden within the emptying stroke
    int framesToRespawn;  // after hiding; 0: back within the same moment
};

TEST_F(ResourceNodeTest, WaitsLastTheWholeSecondsOfTheirTimes) {
    const WaitCase cases[] = {
        {1.9f, 1.0f, 60, 60},   // 1.9 s waits one second
        {0.5f, 2.99f, 0, 120},  // below a second: no wait at all
        {0.0f, 0.0f, 0, 0},     // both zero: the stroke that empties also respawns
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hide " << c.hideTime << " respawn " << c.respownTime);
        ResourceController* node = MakeNode("Ore", [&](ResourceController& n) {
            n.resourceType = ResourceType::Ore;
            n.resourceCount = 1;
            n.hideTime = c.hideTime;
            n.respownTime = c.respownTime;
        });
        // Waits of zero whole seconds finish inside this call. In the second case the node is
        // already hidden on return, and in the third it has also respawned, so the last checks run
        // without a single frame stepped.
        node->CollectResource(1);
        if (c.framesToHide > 0) {
            // Stops one frame short of the deadline, so hiding too early fails here and hiding too
            // late fails after the next step.
            Frames(c.framesToHide - 1);
            EXPECT_TRUE(Shown(*node));
            Frames(1);
        }
        if (c.framesToRespawn > 0) {
            EXPECT_FALSE(Shown(*node));
            Frames(c.framesToRespawn - 1);
            EXPECT_FALSE(node->CanSelectResource());
            Frames(1);
        }
        EXPECT_TRUE(Shown(*node));
        EXPECT_TRUE(node->CanSelectResource());
    }
}

// Stone and ore share one effect, and the effect appears one unit above the node, as (1, 2, 3)
// gives (1, 3, 3). The second loop covers the remaining types here, where a stroke must request no
// effect. Five units per node keep one stroke from emptying it.
TEST_F(ResourceNodeTest, OnlyWoodStoneAndOreShowAHitEffect) {
    const std::pair<ResourceType, ParticleType> withEffect[] = {
        {ResourceType::Wood, ParticleType::HitWood},
        {ResourceType::Stone, ParticleType::HitStone},
        {ResourceType::Ore, ParticleType::HitStone},
    };
    for (auto [type, effect] : withEffect) {
        ResourceController* node = MakeNode("Node", type, 5);
        node->transform().SetPosition({1, 2, 3});
        effects.clear();
        node->CollectResource(1);
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0].type, effect);
        EXPECT_EQ(effects[0].position, Vec3(1, 3, 3));
    }
    for (ResourceType type : {ResourceType::Food, ResourceType::Skin, ResourceType::Animal}) {
        ResourceController* node = MakeNode("Node", type, 5);
        effects.clear();
        node->CollectResource(1);
        EXPECT_TRUE(effects.empty()) << static_cast<int>(type);
    }
}

// A stroke may take more than was reserved, so collecting must also pull freeCount down to the
// stock. Here 6 units with 1 reserved leave 5 free; taking 4 leaves 2 in stock, and a freeCount
// still at 5 would promise units that are gone.
TEST_F(ResourceNodeTest, ReservationsNeverExceedTheUnitsLeftEvenWhenASurvivorTakesMoreThanItReserved) {
    ResourceController* stone = MakeNode("Stone", ResourceType::Stone, 6);
    stone->SelectResource(1);                 // one survivor promised one unit...
    EXPECT_EQ(stone->CollectResource(4), 4);  // ...but its stroke took four
    EXPECT_EQ(stone->currentCount, 2);
    EXPECT_LE(stone->freeCount, stone->currentCount);

    // Asking for 5 reserves just the units still free, which is why the following stroke of 2 can
    // be served in full.
    stone->SelectResource(5);
    EXPECT_EQ(stone->freeCount, 0);
    EXPECT_EQ(stone->CollectResource(2), 2) << "the second survivor finds what it reserved";

    // A well-behaved pair of survivors keeps the counters exact.
    ResourceController* tree = MakeNode("Tree", ResourceType::Wood, 5);
    tree->SelectResource(2);
    tree->SelectResource(2);
    EXPECT_EQ(tree->freeCount, 1);
    // These two units were already reserved, so the stroke lowers the stock from 5 to 3 and leaves
    // freeCount at 1. The other 2 units still belong to the second reservation, and IsFree is
    // false although one unit is unreserved.
    tree->CollectResource(2);
    EXPECT_EQ(tree->currentCount, 3);
    EXPECT_EQ(tree->freeCount, 1);
    EXPECT_FALSE(tree->IsFree());
}

// The node is destroyed 30 frames into its wait to hide. The 200 frames that follow would cover
// both default waits, so a routine that outlived its node would show up as a puff or as a waiting
// entry.
TEST_F(ResourceNodeTest, DestroyingANodeWhileItWaitsEndsItsRoutineWithoutARespawn) {
    ResourceController* tree = MakeNode("Tree", ResourceType::Wood, 1);
    tree->CollectResource(1);
    Frames(30);
    effects.clear();
    scene.Destroy(&tree->gameObject());
    Frames(200);
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(routines.WaitingCount(), 0u);
}

// ---- registration by stage ----------------------------------------------------------------------

struct StageCase {
    // The stage at which the node may register. The loaded player starts at stage 1, so 1
    // registers on load, while 3 needs two raises.
    int availability;
    int towerLevels;  // each raises the world stage by one after loading
    bool devMode;
    bool registeredAfterLoad;
    bool registeredAtEnd;
};

TEST_F(ResourceNodeTest, ANodeRegistersOnceThePlayersStageReachesItsOwn) {
    const StageCase cases[] = {
        {1, 0, false, true, true},
        {2, 0, false, false, false},
        {2, 1, false, false, true},
        {3, 1, false, false, false},
        {3, 2, false, false, true},
        {4, 0, true, true, true},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "available at " << c.availability << ", +" << c.towerLevels
                                          << (c.devMode ? ", dev mode" : ""));
        // Set before the load event, because that is when the node decides whether to register. In
        // dev mode a node of stage 4 registers at stage 1.
        GameSettings::IsDevMode = c.devMode;
        // The registry is shared by the cases, so entries from the previous one are removed before
        // a new node is judged.
        registry.ClearDependency();
        ResourceController* node = MakeNode("Stone", [&](ResourceController& n) {
            n.resourceType = ResourceType::Stone;
            n.worldEtapAvailability = c.availability;
        });
        EXPECT_FALSE(Registered(node)) << "nothing registers before the player is loaded";
        EXPECT_TRUE(node->CanSelectResource()) << "a node of a later stage is still there";
        GameManagerEvents::PlayerLoadedAction.Raise();
        EXPECT_EQ(Registered(node), c.registeredAfterLoad);
        // Raises the event alone, without granting an upgrade, so i supplies the climb: from stage
        // 1, two tower levels announce 2 and then 3.
        for (int i = 0; i < c.towerLevels; ++i) Player::ChangeWorlEtapAction.Raise(player().WorldEtap() + 1 + i);
        EXPECT_EQ(Registered(node), c.registeredAtEnd);
        // Destroyed at once, so this node cannot hear the load event of the next case and register
        // again.
        scene.DestroyImmediate(&node->gameObject());
    }
}

TEST_F(ResourceNodeTest, TheLoadedPlayersStageDecidesAndADisabledNodeListensToNothing) {
    player().AddUpgradeTechnology(TechnologyType::Tower, false);  // stage 2
    ResourceController* early = MakeNode("Early", ResourceType::Stone, 1);
    ResourceController* second = MakeNode("Second", [](ResourceController& n) { n.worldEtapAvailability = 2; });
    ResourceController* off = MakeNode("Off", [](ResourceController& n) { n.worldEtapAvailability = 1; });
    // Its stage would allow it to register, 1 against the player's 2, so being inactive is the one
    // thing that keeps it out.
    off->gameObject().SetActive(false);

    GameManagerEvents::PlayerLoadedAction.Raise();
    EXPECT_TRUE(Registered(early));
    EXPECT_TRUE(Registered(second));
    EXPECT_FALSE(Registered(off));
    // Goes through the player this time, so the stage really rises to 3. Nodes registered on load
    // must not be added a second time.
    player().AddUpgradeTechnology(TechnologyType::Tower, false);
    EXPECT_FALSE(Registered(off));
    EXPECT_EQ(registry.Resources().size(), 2u) << "raising the stage again adds no duplicates";
}

// ---- hunting ------------------------------------------------------------------------------------

class HuntTest : public WorldFixture {
protected:
    // A boar with meat and a skin nested below it.
    void MakeBoar(float checkNestedTime = 1) {
        // The configure step runs while the boar is dormant, so the meat and skin already hang
        // below it when it is born and can be gathered into nestedResources. Nobody assigns that
        // list here.
        boar = MakeNode("Boar", [&](ResourceController& n) {
            n.resourceType = ResourceType::Animal;
            n.checkNestedTime = checkNestedTime;
            // The remains are children of the visible part, so hiding the carcass hides them with
            // it.
            GameObject* body = &n.hiddenKind->gameObject();
            meat = Nested(body, "Meat", ResourceType::Food, 2);
            skin = Nested(body, "Skin", ResourceType::Skin, 1);
        });
        GameManagerEvents::PlayerLoadedAction.Raise();
    }
    // Builds a bare nested node without a visible part, body or animator, so code that runs for
    // nested nodes must cope with those references being unset. It is not born here; that happens
    // together with the boar.
    ResourceController* Nested(GameObject* parent, const char* name, ResourceType type, int count) {
        GameObject* object = scene.CreateDormant(name, parent);
        auto* node = object->AddComponent<ResourceController>();
        node->playerStorageSO = &storage;
        node->dependencyContainerSO = &registry;
        node->resourceType = type;
        node->resourceCount = count;
        node->isNested = true;
        return node;
    }
    // Takes exactly startHP strokes, enough to kill from full health; a call on an already wounded
    // boar would spend the surplus strokes on a dead one.
    void Kill() {
        for (int i = 0; i < boar->startHP; ++i) boar->Hunt();
    }

    ResourceController* boar = nullptr;
    ResourceController* meat = nullptr;
    ResourceController* skin = nullptr;
};

// The remains start with a stock of 0 despite their resourceCount of 2 and 1, and the load event
// passes them by. The order of nestedResources follows the order in which they were attached.
TEST_F(HuntTest, NestedNodesWaitUnavailableAndUnregisteredUntilTheirAnimalIsKilled) {
    MakeBoar();
    ASSERT_EQ(boar->nestedResources.size(), 2u);
    EXPECT_EQ(boar->nestedResources[0].Get(), meat);
    EXPECT_EQ(boar->nestedResources[1].Get(), skin);
    EXPECT_FALSE(meat->CanSelectResource());
    EXPECT_EQ(meat->currentCount, 0);
    EXPECT_TRUE(Registered(boar));
    EXPECT_FALSE(Registered(meat)) << "a nested node does not register on load";
}

// Strokes one to four each cost one hp and set Raise. The fifth sets Empty, plays the death sound
// once, and both fills and registers the remains. A sixth must leave hp at 0 and repeat none of
// this.
TEST_F(HuntTest, TheFifthStrokeKillsAndLaterStrokesDoNothing) {
    MakeBoar();
    for (int stroke = 1; stroke <= 4; ++stroke) {
        boar->Hunt();
        EXPECT_EQ(boar->hp, 5 - stroke);
        EXPECT_TRUE(Took(*boar, "Raise"));
        EXPECT_FALSE(meat->CanSelectResource());
    }
    boar->Hunt();
    EXPECT_EQ(boar->hp, 0);
    EXPECT_FALSE(boar->CanContinueHunt());
    EXPECT_TRUE(Took(*boar, "Empty"));
    EXPECT_FALSE(Took(*boar, "Raise"));
    EXPECT_EQ(sounds, std::vector<SoundType>{SoundType::BoarDeath});
    EXPECT_TRUE(meat->CanSelectResource());
    EXPECT_EQ(meat->currentCount, 2);
    EXPECT_TRUE(skin->CanSelectResource());
    EXPECT_TRUE(Registered(meat));
    EXPECT_TRUE(Registered(skin));

    boar->Hunt();
    EXPECT_EQ(boar->hp, 0);
    EXPECT_FALSE(Took(*boar, "Raise"));
    EXPECT_EQ(sounds.size(), 1u);
}

// Without nested nodes there is nothing to wait for, so the hide wait starts at the killing
// stroke: hidden at frame 60, back 120 frames later with hp restored from startHP to 2.
TEST_F(HuntTest, AnAnimalWithoutNestedNodesHidesAndRespawnsAfterItsWaits) {
    boar = MakeNode("Boar", [](ResourceController& n) {
        n.resourceType = ResourceType::Animal;
        n.startHP = 2;
        n.hideTime = 1;
        n.respownTime = 2;
    });
    boar->Hunt();
    boar->Hunt();
    Frames(59);
    EXPECT_TRUE(Shown(*boar));
    Frames(1);
    EXPECT_FALSE(Shown(*boar));
    EXPECT_TRUE(Took(*boar, "Restore"));
    Frames(119);
    EXPECT_FALSE(boar->CanContinueHunt());
    Frames(1);
    EXPECT_TRUE(Shown(*boar));
    EXPECT_EQ(boar->hp, 2);
    EXPECT_TRUE(boar->CanSelectResource());
}

TEST_F(HuntTest, UntouchedRemainsAreClearedFourteenSecondsAfterTheKillButReservedOnesStay) {
    MakeBoar();
    Kill();
    // One reserved unit out of two protects the whole heap: the clearing at the end of the shelf
    // life leaves both units.
    meat->SelectResource(1);  // a survivor is on its way to the meat

    Frames(14 * 60 - 1);
    EXPECT_EQ(skin->currentCount, 1);
    Frames(1);
    EXPECT_EQ(skin->currentCount, 0) << "the skin lay untouched for the shelf life";
    EXPECT_EQ(skin->freeCount, 0);
    EXPECT_TRUE(skin->iCollectable) << "clearing leaves the flag alone";
    EXPECT_EQ(meat->currentCount, 2) << "reserved meat stays";
    EXPECT_TRUE(meat->CanContinueCollect());

    // Ten more seconds of checks, to t = 24 s, must neither clear the reserved meat nor begin the
    // hide wait.
    Frames(10 * 60);
    EXPECT_TRUE(Shown(*boar)) << "the carcass lies there while the meat waits";
    EXPECT_FALSE(boar->CanContinueHunt());
    EXPECT_EQ(meat->currentCount, 2);

    // The survivor arrives between two checks (t = 24.5 s) and takes the meat in two strokes.
    Frames(30);
    EXPECT_EQ(meat->CollectResource(1), 1);
    EXPECT_EQ(meat->CollectResource(1), 1);
    EXPECT_FALSE(meat->CanContinueCollect());
    // The next check (t = 25 s) finds nothing left; hide 1 s later, respawn 1 s after that.
    Frames(30 + 59);
    EXPECT_TRUE(Shown(*boar));
    Frames(1);
    EXPECT_FALSE(Shown(*boar));
    Frames(59);
    EXPECT_FALSE(boar->CanContinueHunt());
    Frames(1);
    EXPECT_TRUE(boar->CanContinueHunt());
    EXPECT_EQ(boar->hp, 5);
    EXPECT_FALSE(meat->CanSelectResource()) << "remains appear only at the next kill";

    // The second kill refills both heaps, including the skin that was cleared rather than
    // collected. The registry stays at three entries: boar, meat and skin.
    Kill();
    EXPECT_EQ(meat->currentCount, 2);
    EXPECT_EQ(skin->currentCount, 1);
    EXPECT_EQ(registry.Resources().size(), 3u) << "remains register only once";
}

// Both heaps are emptied right after the kill, so the first check already ends the waiting and the
// boar is back after 3 s instead of lying there for the 14 s shelf life.
TEST_F(HuntTest, EmptiedRemainsLetTheAnimalComeBackWithoutWaitingForTheShelfLife) {
    MakeBoar();
    Kill();
    meat->CollectResource(2);
    skin->CollectResource(1);
    Frames(60 + 60 + 60);  // next check at 1 s, hide at 2 s, respawn at 3 s
    EXPECT_TRUE(boar->CanContinueHunt());
    EXPECT_TRUE(Shown(*boar));
}

// A step of 0.25 s holds no whole second, so each check must yield one frame instead of waiting
// zero time in a loop.
TEST_F(HuntTest, AKillCheckStepBelowOneSecondWaitsAFrameInsteadOfFreezingTheGame) {
    MakeBoar(0.25f);
    Kill();  // would never return if the check step did not give up the frame
    meat->SelectResource(2);
    Frames(4 * 15 * 60);  // shelf life reached after 60 checks; the reserved meat stays
    EXPECT_EQ(skin->currentCount, 0);
    EXPECT_EQ(meat->currentCount, 2);
    meat->CollectResource(2);
    // One frame lets the next check notice the empty meat, then hiding and respawning take 60
    // frames each.
    Frames(1 + 60 + 60);
    EXPECT_TRUE(boar->CanContinueHunt());
}

TEST_F(HuntTest, DestroyingAKilledAnimalStopsItsRoutine) {
    MakeBoar();
    Kill();
    // After 1.5 s the routine is between two checks, with both heaps still untouched. The 20 s
    // stepped afterwards go past the shelf life.
    Frames(90);
    scene.Destroy(&boar->gameObject());
    Frames(20 * 60);
    EXPECT_EQ(routines.WaitingCount(), 0u);
}

}  // namespace
}  // namespace hl::game
