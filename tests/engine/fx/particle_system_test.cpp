// Particle systems: a play lasts its duration in real time (also with the game paused), loops
// never end by themselves, the live particles are bounded and repeatable, and the shaping of an
// effect (cone, buoyancy, drag, size and colour over life, landing) does what a designer expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "tests/support/Frame.h"

namespace hl::test {
namespace {

struct FxScene {
    explicit FxScene(std::uint32_t seed = 1) : scene(seed) {
        GameObject* o = scene.CreateObject("Effect");
        o->transform().SetPosition({4, 1, -2});
        fx = o->AddComponent<ParticleSystem>();
        scene.Step(kFrame);  // past the first update, as an effect in a running game is
    }
    // Frames until the system stops playing, at most `limit`.
    int FramesUntilStopped(int limit = 1000) {
        int frames = 0;
        while (fx->IsPlaying() && frames < limit) {
            scene.Step(kFrame);
            ++frames;
        }
        return frames;
    }

    Scene scene;
    ParticleSystem* fx = nullptr;
};

TEST(ParticleSystem, APlayLastsItsDurationInRealTimeWhateverTheTimeScale) {
    for (float timeScale : {1.0f, 0.25f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        FxScene s;
        s.fx->duration = 0.5f;
        s.scene.SetTimeScale(timeScale);
        s.fx->Play();
        EXPECT_TRUE(s.fx->IsPlaying());
        EXPECT_EQ(s.FramesUntilStopped(), 30);
        EXPECT_FLOAT_EQ(s.fx->PlaybackTime(), 0.5f);
    }
}

TEST(ParticleSystem, PlayingAgainRestartsAndStopEndsAtOnce) {
    FxScene s;
    s.fx->duration = 1.0f;
    s.fx->Play();
    for (int i = 0; i < 45; ++i) s.scene.Step(kFrame);
    s.fx->Play();
    EXPECT_EQ(s.FramesUntilStopped(), 60);

    s.fx->Play();
    s.fx->Stop();
    EXPECT_FALSE(s.fx->IsPlaying());
}

TEST(ParticleSystem, ALoopKeepsPlayingAndStartsEachRoundWithItsBurst) {
    FxScene s;
    s.fx->duration = 0.25f;
    s.fx->looping = true;
    s.fx->emissionRate = 0;
    s.fx->burstCount = 3;
    s.fx->particleLifetime = 0.1f;
    s.fx->Play();
    EXPECT_EQ(s.fx->Particles().size(), 3u);
    for (int i = 0; i < 14; ++i) s.scene.Step(kFrame);  // 0.233 s: the first burst has died
    EXPECT_TRUE(s.fx->Particles().empty());
    s.scene.Step(kFrame);  // 0.25 s: the second round's burst
    EXPECT_EQ(s.fx->Particles().size(), 3u);
    EXPECT_EQ(s.FramesUntilStopped(600), 600);

    s.fx->duration = 0;  // a round of no length must not wrap forever
    s.scene.Step(kFrame);
    EXPECT_TRUE(s.fx->IsPlaying());
}

TEST(ParticleSystem, ParticlesAreEmittedAtTheRateCappedAndLiveOutTheirLifetimeAfterStop) {
    FxScene s;
    s.fx->duration = 5;
    s.fx->emissionRate = 30;
    s.fx->particleLifetime = 10;
    s.fx->particleLimit = 1000;
    s.fx->Play();
    for (int i = 0; i < 60; ++i) s.scene.Step(kFrame);
    EXPECT_NEAR(static_cast<int>(s.fx->Particles().size()), 30, 1);
    for (const Particle& p : s.fx->Particles()) {
        EXPECT_NEAR(glm::length(p.velocity), s.fx->particleSpeed, 1e-4f);
        EXPECT_LE(p.age, 1.0f + 1e-4f);
    }

    s.fx->particleLimit = 40;
    for (int i = 0; i < 120; ++i) s.scene.Step(kFrame);
    EXPECT_EQ(s.fx->Particles().size(), 40u);

    s.fx->Stop();
    s.fx->particleLifetime = 0;  // only new particles take it; the live ones keep their own
    s.scene.Step(kFrame);
    EXPECT_EQ(s.fx->Particles().size(), 40u);
    EXPECT_TRUE(s.fx->HasLiveParticles());
    s.fx->Stop(true);
    EXPECT_FALSE(s.fx->HasLiveParticles());
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticles) {
    auto run = [](std::uint32_t seed) {
        FxScene s(seed);
        s.fx->gravity = 9.81f;
        s.fx->burstCount = 5;
        s.fx->Play();
        for (int i = 0; i < 10; ++i) s.scene.Step(kFrame);
        std::vector<Vec3> positions;
        for (const Particle& p : s.fx->Particles()) positions.push_back(p.position);
        return positions;
    };
    auto first = run(7);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, run(7));
    EXPECT_NE(first, run(8));
}

TEST(ParticleSystem, AnEffectOnAHiddenObjectStandsStillAndPlayOnEnableStartsIt) {
    FxScene s;
    s.fx->duration = 0.5f;
    s.fx->Play();
    s.fx->gameObject().SetActive(false);
    for (int i = 0; i < 60; ++i) s.scene.Step(kFrame);
    EXPECT_TRUE(s.fx->IsPlaying());
    EXPECT_FLOAT_EQ(s.fx->PlaybackTime(), 0.0f);

    s.fx->Stop();
    s.fx->playOnEnable = true;
    s.fx->gameObject().SetActive(true);
    EXPECT_TRUE(s.fx->IsPlaying());
}

TEST(ParticleSystem, AConeAboutUpThrowsEveryParticleUpwardWithinItsAngle) {
    for (float cone : {10.0f, 60.0f, 90.0f}) {
        SCOPED_TRACE(cone);
        FxScene s;
        s.fx->coneAngle = cone;
        s.fx->burstCount = 50;
        s.fx->particleLimit = 50;
        s.fx->particleSpeed = 3.0f;
        s.fx->speedSpread = 0.5f;
        s.fx->Play();
        ASSERT_EQ(s.fx->Particles().size(), 50u);
        float slowest = 1e9f, fastest = 0.0f;
        for (const Particle& p : s.fx->Particles()) {
            const float speed = glm::length(p.velocity);
            slowest = std::min(slowest, speed);
            fastest = std::max(fastest, speed);
            EXPECT_GE(p.velocity.y / speed, std::cos(glm::radians(cone)) - 1e-4f);
        }
        EXPECT_GE(slowest, 1.5f - 1e-4f);
        EXPECT_LE(fastest, 4.5f + 1e-4f);
        EXPECT_GT(fastest - slowest, 0.5f);  // the spread spreads
    }
}

// The old effects keep their directions: the whole sphere, no spreads, draws as before.
TEST(ParticleSystem, WithoutShapingAParticleFliesAsItAlwaysDid) {
    FxScene s(3);
    s.fx->burstCount = 1;
    s.fx->particleSpeed = 2.0f;
    s.fx->Play();
    ASSERT_EQ(s.fx->Particles().size(), 1u);
    Random random(3);
    Random own(static_cast<std::uint32_t>(random.Range(0, std::numeric_limits<int>::max())));
    const float z = own.Range(-1.0f, 1.0f), angle = own.Range(0.0f, 6.28318530717958647692f);
    const float ring = std::sqrt(1.0f - z * z);
    const Vec3 expected = Vec3{ring * std::cos(angle), ring * std::sin(angle), z} * 2.0f;
    EXPECT_NEAR(glm::length(s.fx->Particles()[0].velocity - expected), 0.0f, 1e-5f);
}

TEST(ParticleSystem, SmokeRisesSlowsAndFadesAsItGrows) {
    FxScene s;
    s.fx->burstCount = 1;
    s.fx->emissionRate = 0.0f;
    s.fx->coneAngle = 0.0f;  // straight up
    s.fx->particleSpeed = 4.0f;
    s.fx->drag = 2.0f;
    s.fx->gravity = -1.0f;  // buoyant: it settles at 0.5 units a second upward
    s.fx->particleLifetime = 4.0f;
    s.fx->particleSize = 1.0f;
    s.fx->endSize = 3.0f;
    s.fx->colorOverLife = true;
    s.fx->particleColor = {0.2f, 0.2f, 0.2f, 1.0f};
    s.fx->endColor = {0.8f, 0.8f, 0.8f, 0.0f};
    s.fx->Play();
    for (int i = 0; i < 180; ++i) s.scene.Step(kFrame);  // three seconds of its four
    const Particle& p = s.fx->Particles().at(0);
    EXPECT_GT(p.position.y, 1.0f + 2.0f);
    EXPECT_NEAR(p.velocity.y, 0.5f, 0.03f);
    EXPECT_NEAR(s.fx->SizeOf(p), 2.5f, 0.01f);
    const Color c = s.fx->ColorOf(p);
    EXPECT_NEAR(c.r, 0.65f, 0.01f);
    EXPECT_NEAR(c.a, 0.25f, 0.01f);
    for (int i = 0; i < 61; ++i) s.scene.Step(kFrame);
    EXPECT_FALSE(s.fx->HasLiveParticles());
}

TEST(ParticleSystem, DebrisLandsOnTheGroundAndLiesThereTumblingNoMore) {
    FxScene s;
    s.fx->burstCount = 12;
    s.fx->emissionRate = 0.0f;
    s.fx->particleLimit = 12;
    s.fx->coneAngle = 60.0f;
    s.fx->particleSpeed = 6.0f;
    s.fx->gravity = 14.0f;
    s.fx->spin = 360.0f;
    s.fx->landOnGround = true;
    s.fx->groundHeight = 0.0f;
    s.fx->particleLifetime = 5.0f;
    s.fx->Play();
    for (int i = 0; i < 150; ++i) s.scene.Step(kFrame);
    ASSERT_EQ(s.fx->Particles().size(), 12u);
    std::vector<float> angles;
    for (const Particle& p : s.fx->Particles()) {
        EXPECT_TRUE(p.landed);
        EXPECT_FLOAT_EQ(p.position.y, 0.0f);
        angles.push_back(p.spinAngle);
    }
    for (int i = 0; i < 30; ++i) s.scene.Step(kFrame);
    for (std::size_t i = 0; i < angles.size(); ++i) {
        EXPECT_FLOAT_EQ(s.fx->Particles()[i].position.y, 0.0f);
        EXPECT_FLOAT_EQ(s.fx->Particles()[i].spinAngle, angles[i]);
        EXPECT_LT(glm::length(s.fx->Particles()[i].velocity), 0.1f);
    }
}

// Weather over a camp: flakes start anywhere in the box around the emitter, all share the fall,
// a prewarmed loop is full from its first frame, and its own seed leaves the game's numbers alone.
TEST(ParticleSystem, WeatherStartsInItsBoxSharesItsDriftAndIsFullAtOnce) {
    FxScene s, twin;  // the same seed
    ParticleSystem& snow = *s.fx;
    snow.looping = true;
    snow.prewarm = true;
    snow.seed = 99;
    snow.duration = 1.0f;
    snow.emissionRate = 50.0f;
    snow.particleLimit = 500;
    snow.particleLifetime = 4.0f;
    snow.particleSpeed = 0.0f;
    snow.emitBox = {10, 2, 6};
    snow.baseVelocity = {0.5f, -1.0f, 0.0f};
    snow.Play();
    // Four seconds of emission at 50 a second, spread over every age.
    EXPECT_NEAR(static_cast<float>(snow.Particles().size()), 200.0f, 10.0f);
    const Vec3 origin{4, 1, -2};
    bool youngAndOld[2] = {false, false};
    for (const Particle& p : snow.Particles()) {
        EXPECT_EQ(p.velocity, snow.baseVelocity);
        // Where it started, by going back along its drift.
        const Vec3 start = p.position - p.velocity * p.age;
        EXPECT_LE(std::abs(start.x - origin.x), 10.0f + 1e-3f);
        EXPECT_LE(std::abs(start.y - origin.y), 2.0f + 1e-3f);
        EXPECT_LE(std::abs(start.z - origin.z), 6.0f + 1e-3f);
        youngAndOld[p.age < 1.0f ? 0 : 1] = true;
    }
    EXPECT_TRUE(youngAndOld[0] && youngAndOld[1]);
    EXPECT_EQ(s.scene.random().Range(0.0f, 1.0f), twin.scene.random().Range(0.0f, 1.0f))
        << "the weather drew from the scene's numbers";
}

// In a scene nobody sees an effect keeps no particles, yet plays exactly as long, loops and stops
// as it would, and takes the same numbers from the scene's source, so the game around it plays
// the same.
TEST(ParticleSystem, UnseenAnEffectKeepsNoParticlesButPlaysAndDrawsAsADrawnOne) {
    struct Run {
        std::vector<int> playing;  // frames it played, one-shot then loop
        float nextNumber;          // what the scene's source gives next
        std::size_t mostParticles = 0;
    };
    auto run = [](bool drawn) {
        FxScene s(7);
        s.scene.SetDrawn(drawn);
        Run r{};
        s.fx->duration = 0.5f;
        s.fx->burstCount = 5;
        s.fx->emissionRate = 40.0f;
        s.fx->lifetimeSpread = 0.3f;
        s.fx->Play();
        r.playing.push_back(s.FramesUntilStopped());
        s.fx->looping = true;
        s.fx->prewarm = true;
        s.fx->Play();
        for (int i = 0; i < 90; ++i) {
            s.scene.Step(kFrame);
            r.mostParticles = std::max(r.mostParticles, s.fx->Particles().size());
        }
        r.playing.push_back(s.fx->IsPlaying() ? 90 : 0);
        s.fx->Stop();
        r.playing.push_back(s.FramesUntilStopped());
        r.nextNumber = s.scene.random().Range(0.0f, 1.0f);
        return r;
    };
    const Run drawn = run(true);
    const Run unseen = run(false);
    EXPECT_EQ(unseen.playing, drawn.playing);
    EXPECT_EQ(unseen.nextNumber, drawn.nextNumber);
    EXPECT_GT(drawn.mostParticles, 0u);
    EXPECT_EQ(unseen.mostParticles, 0u);
}

}  // namespace
}  // namespace hl::test
