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
}

void ParticleSystem::Play() {
    if (!random_) random_.emplace(static_cast<std::uint32_t>(scene().random().Range(0, std::numeric_limits<int>::max())));
    playing_ = true;
    playTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitDebt_ = 0.0f;
    if (clear) particles_.clear();
}

void ParticleSystem::OnEnabled() {
    if (playOnEnable) Play();
}

void ParticleSystem::OnUpdate() { Advance(scene().time().unscaledDeltaTime); }

void ParticleSystem::Advance(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;

    // A one-shot play emits only for the part of the frame that lies inside its duration.
    float emitting = looping ? dt : std::clamp(duration - playTime_, 0.0f, dt);
    emitDebt_ += std::max(rateOverTime, 0.0f) * emitting;
    int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);

    playTime_ += dt;
    if (playTime_ < duration) return;
    if (!looping) {
        playing_ = false;
        playTime_ = duration;
        return;
    }
    // A round of no length would wrap forever; such a loop simply never starts a new round.
    if (duration <= 0.0f) return;
    while (playTime_ >= duration) {
        playTime_ -= duration;
        Emit(burstCount);
    }
}

void ParticleSystem::Emit(int count) {
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    if (count <= 0 || !random_) return;
    Vec3 origin = transform().Position();
    for (int i = 0; i < count; ++i) {
        // Uniform over the sphere: uniform height and uniform angle around the axis.
        float z = random_->Range(-1.0f, 1.0f);
        float angle = random_->Range(0.0f, kTwoPi);
        float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vec3 direction{ring * std::cos(angle), ring * std::sin(angle), z};
        particles_.push_back({origin, direction * startSpeed, 0.0f, startLifetime, startSize, startColor});
    }
}

}  // namespace hl
