#pragma once
// The one seedable random source. Own arithmetic on top of mt19937 so that a seed gives the same
// numbers with every standard library.
#include <cstdint>
#include <random>

namespace hl {

class Random {
public:
    explicit Random(std::uint32_t seed = 1) : gen_(seed) {}
    void Seed(std::uint32_t seed) { gen_.seed(seed); }

    // Uniform in [min, max], both ends included.
    float Range(float min, float max) {
        double u = static_cast<double>(gen_()) / 4294967295.0;
        return static_cast<float>(min + (static_cast<double>(max) - min) * u);
    }
    // Uniform in [min, max); answers min when the range is empty.
    int Range(int min, int max) {
        if (max <= min) return min;
        auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        auto pick = (static_cast<std::uint64_t>(gen_()) * span) >> 32;
        return static_cast<int>(min + static_cast<std::int64_t>(pick));
    }
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 gen_;
};

}  // namespace hl
