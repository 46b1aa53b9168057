#pragma once
// RecordingHaptics: the headless vibrator. It buzzes nothing and writes down every call with its
// arguments, in the order the calls came, so tests can assert on exactly what a device would get.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/platform/Haptics.h"

namespace hl {

struct HapticsCall {
    enum class Kind {
        Vibrate,
        Pattern,
        Cancel
    };
    Kind kind = Kind::Vibrate;
    std::int64_t milliseconds = 0;      // Vibrate only
    std::vector<std::int64_t> pattern;  // Pattern only
    int repeat = 0;                     // Pattern only

    static HapticsCall Pulse(std::int64_t ms) { return {Kind::Vibrate, ms, {}, 0}; }
    static HapticsCall Sequence(std::vector<std::int64_t> steps, int repeatIndex) {
        return {Kind::Pattern, 0, std::move(steps), repeatIndex};
    }
    static HapticsCall Stop() { return {Kind::Cancel, 0, {}, 0}; }
    friend bool operator==(const HapticsCall&, const HapticsCall&) = default;
};

class RecordingHaptics final : public Haptics {
public:
    void Vibrate(std::int64_t milliseconds) override { calls_.push_back(HapticsCall::Pulse(milliseconds)); }
    void VibratePattern(const std::vector<std::int64_t>& pattern, int repeat) override {
        calls_.push_back(HapticsCall::Sequence(pattern, repeat));
    }
    void Cancel() override { calls_.push_back(HapticsCall::Stop()); }

    const std::vector<HapticsCall>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

private:
    std::vector<HapticsCall> calls_;
};

}  // namespace hl
