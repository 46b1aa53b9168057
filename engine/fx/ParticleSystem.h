#pragma once
// ParticleSystem: a short effect (a hit, a puff, an explosion) that plays for `duration` seconds,
// or again and again with `looping`, emitting small coloured particles the renderer draws.
//
// Time: real (unscaled) frame time throughout, so an effect started while the game is paused
// (time scale 0) still plays out and finishes. Everything advances in the component's update, so
// a system on an inactive object, or a disabled one, stands still.
//
//   Play()       starts from the beginning (also while already playing); legal at any time
//   Stop()       ends the emission at once; particles already out live out their lifetime,
//                unless `clear` removes them too
//   IsPlaying()  from Play until `duration` seconds have passed (never ends while looping) or Stop
//   HasLiveParticles()    playing, or particles still live
//
// Particles start at the system's world position (or anywhere in the box of half-size `emitBox`
// around it: weather over a whole camp), fly at `baseVelocity` plus a random direction at
// particleSpeed, fall with `gravity` (world units per second squared) and die after
// particleLifetime seconds. A looping system with `prewarm` starts as if it had already played
// for one particle lifetime, so snow is already falling in the first frame it shows. The
// directions come from a source seeded once, at the first Play, from the scene's random source: a
// seeded run repeats, and an effect never played takes nothing from the game's random numbers.
// Weather that plays from the first frame whatever happens names its own `seed` instead, so its
// presence changes none of the game's random numbers.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/assets/CountLimit.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace hl {

struct Particle {
    Vec3 position{0, 0, 0};  // world units
    Vec3 velocity{0, 0, 0};  // world units per second
    float age = 0.0f;        // seconds since it was emitted
    float lifetime = 1.0f;   // seconds it lives in all
    float size = 0.1f;       // world units
    Color color{};
};

// The highest particleLimit data may set; the game's effects keep 32 at most.
inline constexpr std::int64_t kMaxParticleLimit = 100'000;

class ParticleSystem : public Component {
public:
    float duration = 1.0f;  // seconds of one play (one round when looping)
    bool looping = false;
    bool playOnEnable = false;  // starts by itself each time it is enabled
    float particleLifetime = 0.5f;
    float particleSpeed = 2.0f;
    float particleSize = 0.1f;
    Color particleColor{1, 1, 1, 1};
    float gravity = 0.0f;
    float emissionRate = 10.0f;  // particles per second while playing
    int burstCount = 0;          // particles emitted at once when a play (or a round) begins
    int particleLimit = 64;      // live particles at most; further emission is dropped
    Vec3 emitBox{0, 0, 0};       // half-size of the box particles start in, world units; 0: a point
    Vec3 baseVelocity{0, 0, 0};  // world units per second every particle shares (a drift, a fall)
    bool prewarm = false;        // looping only: a play starts already full
    std::uint32_t seed = 0;      // of its own directions; 0: drawn from the scene's source

    template <class V>
    void Fields(V& v) {
        v("duration", duration);
        v("looping", looping);
        v("playOnEnable", playOnEnable);
        v("particleLifetime", particleLifetime);
        v("particleSpeed", particleSpeed);
        v("particleSize", particleSize);
        v("particleColor", particleColor);
        v("gravity", gravity);
        v("emissionRate", emissionRate);
        v("burstCount", burstCount);
        v("particleLimit", particleLimit, CountLimit{kMaxParticleLimit});
        v("emitBox", emitBox);
        v("baseVelocity", baseVelocity);
        v("prewarm", prewarm);
        v("seed", seed);
    }

    void Play();
    void Stop(bool clear = false);
    bool IsPlaying() const { return playing_; }
    bool HasLiveParticles() const { return playing_ || !particles_.empty(); }
    // Seconds into the current round of play.
    float PlaybackTime() const { return playTime_; }
    // Live particles, oldest first, for the renderer. Read-only.
    const std::vector<Particle>& Particles() const { return particles_; }

    void OnCreated() override;
    void OnEnabled() override;
    void OnUpdate() override;

private:
    void Advance(float dt);
    void Emit(int count);

    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitDebt_ = 0.0f;  // fractional particles owed to the emission rate
    std::vector<Particle> particles_;
    std::optional<Random> random_;
};

}  // namespace hl
