#pragma once
// SdlHaptics: hl::Haptics on whatever rumble device SDL finds (a game controller, else a haptic
// device; on Android the phone's vibrator). Without one, every call does nothing and the first
// request says so once in the log ("[haptics] ...").
//
// A pulse (Vibrate) goes to the device at once. A pattern (VibratePattern, off/on milliseconds
// starting with an off time) is played over time: call Update() once a frame and each on-step
// becomes one timed rumble (see RumbleSchedule for how late frames are handled). Vibrate and
// VibratePattern replace whatever was playing; Cancel stops it. Main thread only, as SDL wants
// for its devices.
//
// The on/off setting is not checked here: VibrationController gates the calls before they come.
//
// Wiring: construct one after SDL_Init, keep it alive for the session, hand its address to
// VibrationController::SetHaptics and clear that before it goes; call Update() each frame and
// Rescan() on SDL_CONTROLLERDEVICEADDED / SDL_CONTROLLERDEVICEREMOVED.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/sdl/RumbleDevice.h"
#include "app/sdl/RumbleSchedule.h"
#include "engine/platform/Haptics.h"

namespace hl::sdl {

class SdlHaptics final : public Haptics {
public:
    using DeviceFinder = std::function<std::unique_ptr<RumbleDevice>()>;
    using Clock = std::function<std::int64_t()>;  // milliseconds, never going back

    // Brings up SDL's game-controller and haptic subsystems (released again by the destructor),
    // looks for a device and keeps time with SDL_GetTicks64.
    SdlHaptics();
    // The seam for tests: where devices come from and what the time is. No SDL is touched.
    SdlHaptics(DeviceFinder finder, Clock clock);
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Vibrate(std::int64_t milliseconds) override;
    void VibratePattern(const std::vector<std::int64_t>& pattern, int repeat) override;
    void Cancel() override;

    // Plays the pattern's next pulse when its time has come. Once a frame.
    void Update();
    // Looks for a device again, keeping the one in use while it is still attached.
    void Rescan();

    bool HasDevice() const { return device_ != nullptr; }

private:
    // True when there is a device; otherwise says so, once until a device turns up.
    bool Reachable();
    void Pulse(std::int64_t milliseconds);
    void Adopt(std::unique_ptr<RumbleDevice> device);

    bool ownsSubsystems_ = false;
    DeviceFinder finder_;
    Clock clock_;
    std::unique_ptr<RumbleDevice> device_;
    RumbleSchedule schedule_;
    bool toldNoDevice_ = false;
};

}  // namespace hl::sdl
