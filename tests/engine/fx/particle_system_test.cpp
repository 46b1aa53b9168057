// Particle systems: a play lasts its duration in real time (also with the game paused), loops
// never end by themselves, and the live particles are bounded and repeatable.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"

namespace hl::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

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
    s.fx->rateOverTime = 0;
    s.fx->burstCount = 3;
    s.fx->startLifetime = 0.1f;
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
    s.fx->rateOverTime = 30;
    s.fx->startLifetime = 10;
    s.fx->maxParticles = 1000;
    s.fx->Play();
    for (int i = 0; i < 60; ++i) s.scene.Step(kFrame);
    EXPECT_NEAR(static_cast<int>(s.fx->Particles().size()), 30, 1);
    for (const Particle& p : s.fx->Particles()) {
        EXPECT_NEAR(glm::length(p.velocity), s.fx->startSpeed, 1e-4f);
        EXPECT_LE(p.age, 1.0f + 1e-4f);
    }

    s.fx->maxParticles = 40;
    for (int i = 0; i < 120; ++i) s.scene.Step(kFrame);
    EXPECT_EQ(s.fx->Particles().size(), 40u);

    s.fx->Stop();
    s.fx->startLifetime = 0;  // only new particles take it; the live ones keep their own
    s.scene.Step(kFrame);
    EXPECT_EQ(s.fx->Particles().size(), 40u);
    EXPECT_TRUE(s.fx->IsAlive());
    s.fx->Stop(true);
    EXPECT_FALSE(s.fx->IsAlive());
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

}  // namespace
}  // namespace hl::test
