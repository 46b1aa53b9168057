#pragma once
// VibrationController: haptic pulses for the whole game, gated by one switch.
//
// Buttons give Vibrate(30); the train explosion gives Vibrate(ExplosionPattern, -1). The switch
// CanVibration mirrors the player's vibration setting (applied by the save store); while it is
// off no pulse is sent, but Cancel() always is, so a pattern already playing can be stopped.
//
// The pulses go to the hl::Haptics backend given to SetHaptics (not owned; it must outlive its
// use or be cleared with SetHaptics(nullptr)). Without a backend every call is a no-op.
// All calls return at once; the backend does the timing. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/platform/Haptics.h"

namespace hl::game {

class VibrationController {
public:
    VibrationController() = delete;

    // Three 30 ms pulses with 30 ms pauses, then a final 30 ms pause (off/on durations in ms,
    // starting with the delay before the first pulse).
    static inline const std::vector<std::int64_t> ExplosionPattern{0, 30, 30, 30, 30, 30, 30};

    // Duration of the pulse of a bare Vibrate(), in milliseconds.
    static constexpr std::int64_t DefaultPulseMilliseconds = 30;

    static void SetHaptics(hl::Haptics* backend);
    static hl::Haptics* Haptics();

    static bool CanVibration();
    static void SetCanVibration(bool canVibration);

    // A pulse of DefaultPulseMilliseconds.
    static void Vibrate();
    static void Vibrate(std::int64_t milliseconds);
    // repeat: index in `pattern` to loop from, -1 plays it once.
    static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    // Not gated by CanVibration.
    static void Cancel();

    static bool HasVibrator() { return true; }
    static bool isAndroid() { return true; }
};

}  // namespace hl::game
