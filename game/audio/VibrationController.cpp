/*
 * Keeps the haptics backend and the vibration switch as process-wide state and forwards pulses
 * while both permit it.
 */
#include "game/audio/VibrationController.h"

namespace hl::game {

namespace {

hl::Haptics* gBackend = nullptr;
bool gCanVibration = true;

// Pulses need both the switch and somewhere to go.
hl::Haptics* GatedBackend() { return gCanVibration ? gBackend : nullptr; }

}  // namespace

void VibrationController::SetHaptics(hl::Haptics* backend) { gBackend = backend; }
hl::Haptics* VibrationController::Haptics() { return gBackend; }

bool VibrationController::CanVibration() { return gCanVibration; }
// Changes the flag only. A repeating pattern already handed to the backend is not ended by this;
// that takes a call to Cancel.
void VibrationController::SetCanVibration(bool canVibration) { gCanVibration = canVibration; }

void VibrationController::Vibrate() { Vibrate(DefaultPulseMilliseconds); }

void VibrationController::Vibrate(std::int64_t milliseconds) {
    // The switch is read at the moment of the call, so a pulse requested while it is off is
    // dropped, not delayed.
    if (hl::Haptics* backend = GatedBackend()) backend->Vibrate(milliseconds);
}

void VibrationController::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    if (hl::Haptics* backend = GatedBackend()) backend->VibratePattern(pattern, repeat);
}

void VibrationController::Cancel() {
    if (gBackend != nullptr) gBackend->Cancel();
}

}  // namespace hl::game
