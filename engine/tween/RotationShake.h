#pragma once
// RotationShake: shakes a transform's local rotation about where it was when the shake began and
// leaves it exactly there at the end. The whole path is drawn from the random source when the
// shake is created, so a seeded run shakes the same way every time.
//
//   strength     largest offset per axis, degrees (Euler x, y, z); an axis with 0 never moves
//   vibrato      shakes per second; duration x vibrato (rounded, from 1 to kMaxShakePeaks) peaks in all
//   randomness   degrees by which each new shake may turn away from straight back, 0..180
//   fadeOut      peaks fall linearly towards 0 over the duration; without it every peak is full
//
// Internal to the tween folder; TweenManager::ShakeRotation builds it.
#include <memory_resource>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/RecycledMemory.h"
#include "engine/tween/TweenCore.h"

namespace hl {

class Transform;

// Peaks of one shake at most (a thousand seconds at ten shakes a second).
inline constexpr int kMaxShakePeaks = 10'000;

class RotationShake final : public TweenCore {
public:
    RotationShake(Transform& transform, float duration, const Vec3& strength, float vibrato, float randomness,
                  bool fadeOut, Random& random);

private:
    void Begin() override;
    void Apply(float p) override;
    void ReleaseBindings() override { transform_ = nullptr; }

    Transform* transform_;
    Quat start_ = IdentityQuat();
    // Euler offsets in degrees, evenly spaced in time; first and last are 0. Recycled like the
    // shake itself.
    std::pmr::vector<Vec3> keys_{&RecycledMemory()};
};

}  // namespace hl
