#pragma once
// Device vibration. Durations in milliseconds.
#include <cstdint>
#include <vector>

namespace hl {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    // pattern: off/on durations in milliseconds, starting with an off time; repeat -1 = once.
    virtual void VibratePattern(const std::vector<std::int64_t>& pattern, int repeat) = 0;
    virtual void Cancel() = 0;
};

}  // namespace hl
