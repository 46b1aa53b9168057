/*
 * Precomputes a zigzag of Euler offsets and plays it back over a saved rotation. The constructor
 * makes all the random draws, so Apply only blends neighbouring keys. Begin must run before Apply,
 * which builds each pose from start_ and not from the previous pose, so nothing accumulates.
 */
#include "engine/tween/RotationShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/Interpolate.h"

namespace hl {
namespace {
constexpr float kPi = 3.14159265358979323846f;

Vec3 RandomDirection(Random& random) {
    // Drawing z, not the polar angle, keeps directions from bunching at the poles.
    float z = random.Range(-1.0f, 1.0f);
    float phi = random.Range(0.0f, 2.0f * kPi);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// A shake swings back the way it came, turned aside by up to `randomness` degrees.
Vec3 NextDirection(const Vec3& previous, float randomness, Random& random) {
    Vec3 axis{0.0f};
    for (int tries = 0; tries < 8 && glm::length(axis) < 1e-3f; ++tries)
        axis = glm::cross(previous, RandomDirection(random));
    // Draws nearly parallel to previous leave no usable axis to normalize; after eight of them a
    // fixed one serves, kRight when previous lies close to y.
    if (glm::length(axis) < 1e-3f) axis = glm::cross(previous, std::abs(previous.y) < 0.9f ? kUp : kRight);
    float angle = random.Range(-randomness, randomness) * kPi / 180.0f;
    return glm::normalize(glm::angleAxis(angle, glm::normalize(axis)) * -previous);
}
}  // namespace

RotationShake::RotationShake(Transform& transform, float duration, const Vec3& strength, float vibrato,
                             float randomness, bool fadeOut, Random& random)
    : TweenCore(transform.GetLifetime().Watch(), duration, Ease::Linear), transform_(&transform) {
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    // The peaks are allocated up front, and duration and vibrato may come from data: a shake of a
    // day would otherwise ask for millions of keys (or overflow the count).
    const float wanted = duration * vibrato;
    int peaks = std::isfinite(wanted) ? static_cast<int>(std::lround(std::clamp(wanted, 1.0f, static_cast<float>(kMaxShakePeaks))))
                                      : 1;
    keys_.reserve(static_cast<std::size_t>(peaks) + 2);
    keys_.emplace_back(0.0f);
    Vec3 direction = RandomDirection(random);
    for (int i = 1; i <= peaks; ++i) {
        // With 4 peaks the factors are 0.8, 0.6, 0.4 and 0.2; dividing by peaks + 1 keeps the last
        // above zero.
        float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(peaks + 1) : 1.0f;
        keys_.push_back(strength * direction * fade);
        direction = NextDirection(direction, randomness, random);
    }
    keys_.emplace_back(0.0f);
}

void RotationShake::Begin() { start_ = transform_->LocalRotation(); }

void RotationShake::Apply(float p) {
    if (p <= 0.0f || p >= 1.0f) {
        transform_->SetLocalRotation(start_);
        return;
    }
    // With 6 keys, p = 0.5 gives position 2.5, halfway from key 2 to key 3. The min keeps index +
    // 1 valid if rounding lifts position to the last key.
    float position = p * static_cast<float>(keys_.size() - 1);
    auto index = std::min(static_cast<std::size_t>(position), keys_.size() - 2);
    Vec3 offset = Mix(keys_[index], keys_[index + 1], position - static_cast<float>(index));
    transform_->SetLocalRotation(start_ * QuatFromEuler(offset));
}

}  // namespace hl
