/*
 * Checks the pool of particle effects: what it holds at creation, which effect it picks for a
 * request, when it grows and when an effect becomes free again. The pool tests write small prefab
 * files, hand the loaded templates to a controller before its birth, raise the play event with a
 * position and a type, and step the scene to let time pass. The pool's order of creation is part
 * of what is tested, so several tests address effects by index. The last two tests load the game's
 * own data instead, to check that its prefabs fit this code.
 */
#include "game/world/ParticleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/fx/FxKinds.h"
#include "engine/render/RenderKinds.h"
#include "game/world/ParticleObject.h"
#include "game/world/WHCell.h"
#include "tests/game/world/resource_fixture.h"

namespace hl::game {
namespace {

// Writes a prefab whose root carries the ParticleObject and whose child "Effect" carries the
// ParticleSystem. The root's field names that child, so the two strings must stay equal. The type
// goes in as the number of its enum value.
std::string EffectPrefab(const std::string& name, int type, float duration) {
    return R"({"kind": "Prefab", "root": {"name": ")" + name +
           R"(", "components": [{"kind": "ParticleObject", "fields": {"particleType": )" + std::to_string(type) +
           R"(, "particleEffect": {"object": "Effect"}}}], "children": [{"name": "Effect", "components": [{"kind": "ParticleSystem", "fields": {"duration": )" +
           std::to_string(duration) + "}}]}]}}";
}

class ParticlePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The component kinds named in the JSON have to be registered before a template is loaded.
        // The numbers 1 to 4 below stand for wood, stone, puff and ore, and the half-second and
        // one-second durations are what the frame counts in the tests rest on.
        RegisterFxKinds(components);
        components.Register<ParticleObject>("ParticleObject");
        data.Write("wood.json", EffectPrefab("Wood", 1, 0.5f));
        data.Write("stone.json", EffectPrefab("Stone", 2, 0.5f));
        data.Write("puff.json", EffectPrefab("Puff", 3, 1.0f));
        data.Write("ore.json", EffectPrefab("Ore", 4, 0.5f));
        // A template that is an instance of another keeps that one's type.
        data.Write("big_puff.json", R"({"kind": "Prefab", "root": {"prefab": "puff.json", "name": "BigPuff"}})");
        database = std::make_unique<AssetDatabase>(data.Root(), assets, components);
    }

    // The templates are added while the object is dormant, because the pool fills itself at
    // creation and needs them by then.
    ParticleController* MakeController(const std::vector<std::string>& templates) {
        GameObject* object = scene.CreateDormant("Effects");
        auto* controller = object->AddComponent<ParticleController>();
        for (const std::string& path : templates) controller->particles.push_back(database->Load<Prefab>(path));
        scene.Birth(object);
        return controller;
    }
    // Lists the types in the order the effects were made, so a test can compare the whole fill at
    // once.
    static std::vector<ParticleType> Types(const ParticleController& c) {
        std::vector<ParticleType> out;
        for (const auto& p : c.ParticleObjects()) out.push_back(p->Type());
        return out;
    }
    static int Busy(const ParticleController& c) {
        int n = 0;
        for (const auto& p : c.ParticleObjects()) n += p->IsBusy() ? 1 : 0;
        return n;
    }
    // Steps sixtieths of a second, so 30 frames are the half second of a hit and 60 the full
    // second of a puff.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(1.0f / 60.0f);
    }

    testing::TempDataFolder data{"particles"};
    AssetKinds assets;
    ComponentKinds components;
    // The scene is declared after the database and so is destroyed before it, while the templates'
    // source still exists.
    std::unique_ptr<AssetDatabase> database;
    Scene scene;
};

TEST_F(ParticlePoolTest, FifteenIdleEffectsAreMadeAtCreationInRoundsOfWoodStoneAndPuff) {
    // The templates come in reverse order and include ore, which shows that the rounds follow the
    // pool's own order and leave ore out.
    ParticleController* c = MakeController({"ore.json", "puff.json", "stone.json", "wood.json"});
    using P = ParticleType;
    std::vector<ParticleType> expected;
    // Five rounds of three types make the 15 effects, so the first wood, stone and puff sit at
    // indices 0, 1 and 2.
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {P::HitWood, P::HitStone, P::Puff});
    EXPECT_EQ(Types(*c), expected);
    for (const auto& p : c->ParticleObjects()) {
        EXPECT_EQ(p->transform().Parent(), &c->transform());
        EXPECT_FALSE(p->IsBusy());
        EXPECT_FALSE(p->particleEffect->gameObject().ActiveSelf()) << "idle effects are hidden";
    }
}

TEST_F(ParticlePoolTest, ASixthHitWithinOneDurationGrowsThePoolAndFreedEffectsAreReused) {
    ParticleController* c = MakeController({"wood.json", "stone.json", "puff.json"});
    // The pool starts with five wood effects. Hits 0 to 4 take those, and hit 5 finds none free,
    // so a sixteenth effect is made at index 15 and placed at (5, 0, 0).
    for (int i = 0; i < 6; ++i) ParticleController::PlayParticleAction.Raise(Vec3(i, 0, 0), ParticleType::HitWood);
    ASSERT_EQ(c->ParticleObjects().size(), 16u);
    EXPECT_EQ(c->ParticleObjects().back()->Type(), ParticleType::HitWood);
    EXPECT_EQ(Busy(*c), 6);
    EXPECT_EQ(c->ParticleObjects()[15]->transform().Position(), Vec3(5, 0, 0));
    EXPECT_TRUE(c->ParticleObjects()[15]->particleEffect->IsPlaying());

    Frames(30);  // the hit's 0.5 s
    EXPECT_EQ(Busy(*c), 0);
    // All six wood effects are free again, so the same six hits fit without a seventeenth.
    for (int i = 0; i < 6; ++i) ParticleController::PlayParticleAction.Raise(Vec3(0, 0, 0), ParticleType::HitWood);
    EXPECT_EQ(c->ParticleObjects().size(), 16u) << "the pool only grows when all are busy";

    Frames(30);
    // With every effect idle, the choice falls on index 0, the first wood effect made. The unusual
    // position proves that a reused effect is moved to the new place.
    ParticleController::PlayParticleAction.Raise(Vec3(7, 7, 7), ParticleType::HitWood);
    EXPECT_TRUE(c->ParticleObjects()[0]->IsBusy()) << "the first free one in creation order";
    EXPECT_EQ(c->ParticleObjects()[0]->transform().Position(), Vec3(7, 7, 7));
}

TEST_F(ParticlePoolTest, AnEffectIsBusyForItsDurationInRealTimeEvenWhileTheGameIsPaused) {
    ParticleController* c = MakeController({"wood.json", "stone.json", "puff.json"});
    // At a time scale of 0 scaled time stands still, so an effect timed by it would stay busy for
    // good.
    scene.SetTimeScale(0);
    ParticleController::PlayParticleAction.Raise(Vec3(0, 0, 0), ParticleType::Puff);
    // Index 2 is the puff of the first round.
    ParticleObject* puff = c->ParticleObjects()[2].Get();
    EXPECT_TRUE(puff->IsBusy());
    EXPECT_TRUE(puff->particleEffect->gameObject().ActiveSelf());
    // The puff lasts one second: after 59 frames it is still busy, and the sixtieth frees and
    // hides it.
    Frames(59);
    EXPECT_TRUE(puff->IsBusy());
    Frames(1);
    EXPECT_FALSE(puff->IsBusy()) << "one second of real time";
    EXPECT_FALSE(puff->particleEffect->gameObject().ActiveSelf());
}

TEST_F(ParticlePoolTest, OreHitsAreMadeOnDemandAndADisabledControllerPlaysNothing) {
    ParticleController* c = MakeController({"wood.json", "stone.json", "big_puff.json", "ore.json"});
    ASSERT_EQ(c->ParticleObjects().size(), 15u);
    EXPECT_EQ(c->ParticleObjects()[2]->Type(), ParticleType::Puff) << "an instance template keeps its type";
    // Ore has a template but no place in the first fill, so the first ore hit makes the sixteenth
    // effect.
    ParticleController::PlayParticleAction.Raise(Vec3(0, 0, 0), ParticleType::HitOre);
    ASSERT_EQ(c->ParticleObjects().size(), 16u);
    EXPECT_EQ(c->ParticleObjects().back()->Type(), ParticleType::HitOre);

    c->SetEnabled(false);
    ParticleController::PlayParticleAction.Raise(Vec3(0, 0, 0), ParticleType::HitStone);
    // The one busy effect is the ore hit from before. The stone request added none, although idle
    // stone effects were there to take it.
    EXPECT_EQ(Busy(*c), 1);
}

TEST_F(ParticlePoolTest, ATypeWithoutATemplateIsSkipped) {
    ParticleController* c = MakeController({"wood.json"});
    // Each of the five rounds skips the types without a template, which leaves five wood effects
    // instead of 15.
    EXPECT_EQ(Types(*c), std::vector<ParticleType>(5, ParticleType::HitWood));
    // The same holds for a request: with no puff template nothing is made, and the pool keeps its
    // size.
    ParticleController::PlayParticleAction.Raise(Vec3(0, 0, 0), ParticleType::Puff);
    EXPECT_EQ(c->ParticleObjects().size(), 5u);
}

// The shipped templates load with the kinds the game registers and make the effects they claim.
TEST(ShippedWorldPrefabs, EffectAndCellTemplatesLoadAndCarryTheirComponents) {
    AssetKinds assets;
    ComponentKinds components;
    RegisterFxKinds(components);
    RegisterRenderKinds(assets, components);
    components.Register<ParticleObject>("ParticleObject");
    components.Register<WHCell>("WHCell");
    AssetDatabase database(HEARTHLINE_SOURCE_DATA_DIR, assets, components);
    Scene scene;
    const std::pair<const char*, ParticleType> effects[] = {{"prefabs/particles/hit_wood.json", ParticleType::HitWood},
                                                            {"prefabs/particles/hit_stone.json", ParticleType::HitStone},
                                                            {"prefabs/particles/puff.json", ParticleType::Puff},
                                                            {"prefabs/particles/hit_ore.json", ParticleType::HitOre}};
    // The templates are instantiated directly, without a pool, so a failure points at the file
    // named in the message. A duration above zero matters because it is how long the pool keeps an
    // effect busy.
    for (auto [path, type] : effects) {
        GameObject* object = Instantiate(scene, *database.Load<Prefab>(path));
        auto* effect = object->GetComponent<ParticleObject>();
        ASSERT_NE(effect, nullptr) << path;
        EXPECT_EQ(effect->Type(), type) << path;
        ASSERT_TRUE(effect->particleEffect) << path;
        EXPECT_GT(effect->particleEffect->duration, 0.0f) << path;
    }
    auto* cell = Instantiate(scene, *database.Load<Prefab>("prefabs/wh_cell.json"))->GetComponent<WHCell>();
    ASSERT_NE(cell, nullptr);
    // The cell must also have its cellUnit reference filled, not just carry the component.
    EXPECT_TRUE(cell->cellUnit);
}

// A chimney's puff is a soft cloud, not a block: it rises, spreads and fades to nothing before the
// pool takes its effect back (a puff still showing then would vanish in mid-air), so one chimney
// keeps only the few effects one puff's life holds.
TEST(ShippedWorldPrefabs, AChimneyPuffRisesSpreadsAndFadesOutBeforeThePoolTakesItBack) {
    AssetKinds assets;
    ComponentKinds components;
    RegisterFxKinds(components);
    components.Register<ParticleObject>("ParticleObject");
    AssetDatabase database(HEARTHLINE_SOURCE_DATA_DIR, assets, components);
    Scene scene;
    GameObject* object = scene.CreateDormant("Effects");
    auto* pool = object->AddComponent<ParticleController>();
    pool->particles.push_back(database.Load<Prefab>("prefabs/particles/chimney_smoke.json"));
    scene.Birth(object);

    ParticleController::PlayParticleAction.Raise(Vec3(0, 3, 0), ParticleType::ChimneySmoke);
    // The effect is searched for by type and busy state instead of by index, so the test does not
    // depend on where the pool puts it.
    ParticleObject* puff = nullptr;
    for (const auto& effect : pool->ParticleObjects())
        if (effect->Type() == ParticleType::ChimneySmoke && effect->IsBusy()) puff = effect.Get();
    ASSERT_NE(puff, nullptr);
    ParticleSystem& smoke = *puff->particleEffect;
    EXPECT_EQ(smoke.Look(), ParticleLook::Soft);
    ASSERT_FALSE(smoke.Particles().empty());

    // A copy, because the particle list changes with each step; its starting size is needed again
    // after the loop.
    const Particle first = smoke.Particles().front();
    float lastHeight = first.position.y, lastSize = smoke.SizeOf(first), lastAlpha = smoke.ColorOf(first).a;
    // Follows the puff frame by frame until either the pool frees the effect or the last particle
    // is gone. Which of the two came first is settled after the loop.
    while (puff->IsBusy() && !smoke.Particles().empty()) {
        scene.Step(1.0f / 60.0f);
        // The step may have removed the last particle, and front() on an empty list is undefined.
        if (smoke.Particles().empty()) break;
        const Particle& p = smoke.Particles().front();
        EXPECT_GE(p.position.y, lastHeight) << "at " << p.age << " s: smoke rises";
        EXPECT_GE(smoke.SizeOf(p), lastSize) << "at " << p.age << " s: and spreads";
        EXPECT_LE(smoke.ColorOf(p).a, lastAlpha) << "at " << p.age << " s: and thins";
        lastHeight = p.position.y, lastSize = smoke.SizeOf(p), lastAlpha = smoke.ColorOf(p).a;
    }
    // If the pool had freed the effect first, the loop would have ended with particles left, and
    // this fails.
    EXPECT_TRUE(smoke.Particles().empty()) << "the pool hid a puff still in the air";
    // Each step was only checked for not shrinking or thickening, which a puff that never changes
    // would pass too. These two demand real change: more than twice the starting size and almost
    // no alpha at the end.
    EXPECT_GT(lastSize, 2.0f * smoke.SizeOf(first));
    EXPECT_LT(lastAlpha, 0.05f) << "it fades out rather than blinking away";

    // A chimney's rhythm for a minute: the pool grows to what one puff's life holds, then reuses.
    for (int second = 0; second < 60; ++second) {
        for (int frame = 0; frame < 60; ++frame) {
            if (frame % 36 == 0) ParticleController::PlayParticleAction.Raise(Vec3(0, 3, 0), ParticleType::ChimneySmoke);
            scene.Step(1.0f / 60.0f);
        }
    }
    // Counts busy and idle effects alike, so the number shows how far the pool has grown over the
    // minute, not how many puffs are in the air now.
    std::size_t puffs = 0;
    for (const auto& effect : pool->ParticleObjects()) puffs += effect->Type() == ParticleType::ChimneySmoke ? 1 : 0;
    // As many as are busy at once, and one more for the frame a puff is asked for before the
    // oldest one's end is noticed.
    EXPECT_LE(puffs, static_cast<std::size_t>(std::ceil(smoke.duration / 0.6f)) + 1u);
}

}  // namespace
}  // namespace hl::game
