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
// Particles start at the system's world position (or within emitRadius of it), fly in a random
// direction at particleSpeed, inside a cone of coneAngle degrees about the world's up (180: every
// way), are slowed by `drag` (1/s), fall with `gravity` (world units per second squared; negative
// rises, as smoke and flames do) and die after particleLifetime seconds. The spreads vary a
// particle's speed and lifetime by up to that fraction either way. Over its life a particle goes
// from particleSize to endSize times it and, with colorOverLife, from particleColor to endColor
// (alpha too: smoke that fades). `spin` tumbles it (degrees a second, about a random axis); with
// landOnGround it stops falling at groundHeight and lies there, sliding to a halt.
//
// `look` says how the renderer draws it: a lit solid cube (debris, chips, the default), a glow that
// lights itself and adds to what lies behind (fire, sparks), or a soft round puff blended over the
// world (smoke, dust). Glows and puffs cast no shadow.
//
// The directions come from a source seeded once, at the first Play, from the scene's random
// source: a seeded run repeats, and an effect never played takes nothing from the game's random
// numbers. The features above draw random numbers only when they are used, so an effect that does
// not use them plays exactly as before they existed.
//
// Weather over a whole camp starts anywhere in the box of half-size `emitBox` around the system and
// shares `baseVelocity` (a drift, a fall) on top of its random direction. A looping system with
// `prewarm` starts as if it had already played for one particle lifetime, so snow is already
// falling in the first frame it shows. Weather that plays from the first frame whatever happens
// names its own `seed` instead, so its presence changes none of the game's random numbers.
//
// In a scene nobody sees (Scene::Drawn false) no particles are made: the play, its rounds and its
// seeding go on as they would, so the game around it plays the same.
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
    float size = 0.1f;       // world units, at its birth
    Color color{};           // at its birth
    Vec3 spinAxis{0, 1, 0};  // unit axis it tumbles about
    float spinAngle = 0.0f;  // degrees turned so far
    bool landed = false;     // lying on the ground
};

// How a particle is drawn (see ParticleSystem).
enum class ParticleLook {
    Solid = 0,
    Glow = 1,
    Soft = 2
};

// The highest particleLimit data may set; the game's effects keep about a hundred at most.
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
    int look = 0;                // a ParticleLook
    float endSize = 0.35f;       // times particleSize at the end of a particle's life
    bool colorOverLife = false;
    Color endColor{1, 1, 1, 1};   // with colorOverLife, the colour at the end of its life
    float speedSpread = 0.0f;     // 0..1
    float lifetimeSpread = 0.0f;  // 0..1
    float drag = 0.0f;            // 1/s
    float coneAngle = 180.0f;     // degrees from straight up
    float emitRadius = 0.0f;      // world units
    float spin = 0.0f;            // degrees a second
    bool landOnGround = false;
    float groundHeight = 0.0f;   // world height it lands at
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
        v("look", look, CountLimit{static_cast<int>(ParticleLook::Soft)});
        v("endSize", endSize);
        v("colorOverLife", colorOverLife);
        v("endColor", endColor);
        v("speedSpread", speedSpread);
        v("lifetimeSpread", lifetimeSpread);
        v("drag", drag);
        v("coneAngle", coneAngle);
        v("emitRadius", emitRadius);
        v("spin", spin);
        v("landOnGround", landOnGround);
        v("groundHeight", groundHeight);
        v("emitBox", emitBox);
        v("baseVelocity", baseVelocity);
        v("prewarm", prewarm);
        v("seed", seed);
    }

    ParticleLook Look() const {
        return look == 1 ? ParticleLook::Glow : look == 2 ? ParticleLook::Soft
                                                          : ParticleLook::Solid;
    }
    // What a live particle looks like now: its size (world units) and colour at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    void Play();
    void Stop(bool clear = false);
    // A playing, looping, prewarmed effect starts full again, as at its Play; others are left
    // alone. For a scene shown again after it played unseen (which kept no particles). Draws only
    // the effect's own random numbers.
    void Refill();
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
    void Move(float dt);
    void Emit(int count);

    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitDebt_ = 0.0f;  // fractional particles owed to the emission rate
    std::vector<Particle> particles_;
    std::optional<Random> random_;
};

}  // namespace hl
