#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace hl {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
// Frame times summed in floats drift below the exact total (60 x 1/60 comes to 0.99999994); a
// round that is due within this much is over, rather than one frame late.
constexpr float kTimeSlack = 1e-5f;
// A prewarm plays the first lifetime in steps of this many seconds: fine enough that particles
// spread evenly over their ages, coarse enough to cost nothing worth noticing at a play.
constexpr float kPrewarmStep = 0.1f;
}  // namespace

void ParticleSystem::Play() {
    if (!random_)
        random_.emplace(seed != 0 ? seed
                                  : static_cast<std::uint32_t>(scene().random().Range(0, std::numeric_limits<int>::max())));
    playing_ = true;
    playTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burstCount);
    if (prewarm && looping)
        for (float t = 0.0f; t < particleLifetime; t += kPrewarmStep) Advance(kPrewarmStep);
}

void ParticleSystem::Refill() {
    if (!playing_ || !prewarm || !looping || !random_ || !scene().Drawn()) return;
    particles_.clear();
    for (float t = 0.0f; t < particleLifetime; t += kPrewarmStep) Advance(kPrewarmStep);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitDebt_ = 0.0f;
    if (clear) particles_.clear();
}

// The room for every particle it may hold is taken when the effect is made, not at its first
// burst in the middle of a frame.
void ParticleSystem::OnCreated() { particles_.reserve(static_cast<std::size_t>(std::max(particleLimit, 0))); }

void ParticleSystem::OnEnabled() {
    if (playOnEnable) Play();
}

void ParticleSystem::OnUpdate() { Advance(scene().time().unscaledDeltaTime); }

namespace {

float LifeFraction(const Particle& p) { return p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f; }

}  // namespace

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = LifeFraction(p);
    return p.size * (1.0f + (endSize - 1.0f) * t);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!colorOverLife) return p.color;
    const float t = LifeFraction(p);
    return {p.color.r + (endColor.r - p.color.r) * t, p.color.g + (endColor.g - p.color.g) * t,
            p.color.b + (endColor.b - p.color.b) * t, p.color.a + (endColor.a - p.color.a) * t};
}

// Ages, moves and lands the live particles, and lets go of those whose life is over.
void ParticleSystem::Move(float dt) {
    const float slowing = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
    // Lying on the snow: what sideways speed the landing left dies away quickly.
    const float settling = std::exp(-8.0f * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.landed) {
            p.velocity *= settling;
            p.position += p.velocity * dt;
            continue;
        }
        p.velocity *= slowing;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.spinAngle += spin * dt;
        if (landOnGround && p.position.y <= groundHeight && p.velocity.y < 0.0f) {
            p.position.y = groundHeight;
            p.velocity = {p.velocity.x * 0.35f, 0.0f, p.velocity.z * 0.35f};
            p.landed = true;
        }
    }
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
}

void ParticleSystem::Advance(float dt) {
    if (!particles_.empty()) Move(dt);
    if (!playing_) return;

    // A one-shot play emits only for the part of the frame that lies inside its duration.
    float emitting = looping ? dt : std::clamp(duration - playTime_, 0.0f, dt);
    emitDebt_ += std::max(emissionRate, 0.0f) * emitting;
    int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);

    playTime_ += dt;
    if (playTime_ < duration - kTimeSlack) return;
    if (!looping) {
        playing_ = false;
        playTime_ = duration;
        return;
    }
    // A round of no length would wrap forever; such a loop simply never starts a new round.
    if (duration <= kTimeSlack) return;
    while (playTime_ >= duration - kTimeSlack) {
        playTime_ = std::max(0.0f, playTime_ - duration);
        Emit(burstCount);
    }
}

void ParticleSystem::Emit(int count) {
    count = std::min(count, particleLimit - static_cast<int>(particles_.size()));
    // Particles are only ever looked at: a scene nobody sees keeps none, and the play (its timing,
    // the random numbers drawn at the first Play) goes on exactly as it would with them.
    if (count <= 0 || !random_ || !scene().Drawn()) return;
    const Vec3 origin = transform().Position();
    const bool box = emitBox != Vec3(0.0f);
    const bool cone = coneAngle < 180.0f;
    const float lowest = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        Vec3 start = origin;
        if (box)
            start += Vec3(random_->Range(-emitBox.x, emitBox.x), random_->Range(-emitBox.y, emitBox.y),
                          random_->Range(-emitBox.z, emitBox.z));
        // Uniform over the sphere (or the cap of it inside the cone): uniform height along the
        // axis and uniform angle around it. The whole sphere keeps its axis along z, as it always
        // had, so old effects draw the same numbers to the same directions.
        float h = random_->Range(cone ? lowest : -1.0f, 1.0f);
        float angle = random_->Range(0.0f, kTwoPi);
        float ring = std::sqrt(std::max(0.0f, 1.0f - h * h));
        Vec3 direction = cone ? Vec3{ring * std::cos(angle), h, ring * std::sin(angle)}
                              : Vec3{ring * std::cos(angle), ring * std::sin(angle), h};
        float speed = particleSpeed;
        if (speedSpread > 0.0f) speed *= 1.0f + random_->Range(-speedSpread, speedSpread);
        float lifetime = particleLifetime;
        if (lifetimeSpread > 0.0f) lifetime *= 1.0f + random_->Range(-lifetimeSpread, lifetimeSpread);
        if (emitRadius > 0.0f) start += direction * (emitRadius * random_->Range(0.0f, 1.0f));
        Particle p{start, baseVelocity + direction * speed, 0.0f, lifetime, particleSize, particleColor};
        if (spin != 0.0f) {
            // Tumbling about an axis across its flight reads as a thrown piece.
            Vec3 across = glm::cross(direction, Vec3{0, 1, 0});
            p.spinAxis = glm::length(across) > 1e-3f ? glm::normalize(across) : Vec3{1, 0, 0};
            p.spinAngle = random_->Range(0.0f, 360.0f);
        }
        particles_.push_back(p);
    }
}

}  // namespace hl
