/*
 * Drives one rumble device from single pulses or timed patterns. A pattern is laid out by
 * schedule_, and Update, meant to run each frame, asks it for the next pulse and passes that to
 * the device. The device can vanish at any moment: Pulse drops it when it stops answering, and
 * Rescan looks for a replacement.
 */
#include "app/sdl/SdlHaptics.h"

#include <SDL.h>

#include <string>
#include <utility>

#include "app/sdl/SdlRumbleDevices.h"
#include "engine/core/Log.h"

namespace hl::sdl {
namespace {

constexpr Uint32 kRumbleSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;

}  // namespace

SdlHaptics::SdlHaptics() {
    // Subsystem starts are counted by SDL, so this pairs with the destructor's quit whatever else
    // the window or the sound brought up.
    if (SDL_InitSubSystem(kRumbleSubsystems) == 0) {
        ownsSubsystems_ = true;
        finder_ = FindSdlRumbleDevice;
    } else {
        log::Info("haptics", std::string("SDL's controller and haptic support did not start: ") + SDL_GetError());
        // An empty finder rather than none, so the constructor and Rescan can call finder_ without
        // a check.
        finder_ = [] { return std::unique_ptr<RumbleDevice>(); };
    }
    clock_ = [] { return static_cast<std::int64_t>(SDL_GetTicks64()); };
    Adopt(finder_());
}

SdlHaptics::SdlHaptics(DeviceFinder finder, Clock clock) : finder_(std::move(finder)), clock_(std::move(clock)) {
    Adopt(finder_());
}

SdlHaptics::~SdlHaptics() {
    if (device_) device_->Stop();
    device_.reset();  // closes it while its subsystem still runs
    if (ownsSubsystems_) SDL_QuitSubSystem(kRumbleSubsystems);
}

void SdlHaptics::Adopt(std::unique_ptr<RumbleDevice> device) {
    device_ = std::move(device);
    if (!device_) return;
    log::Info("haptics", "vibrating through " + device_->Describe());
    toldNoDevice_ = false;
}

bool SdlHaptics::Reachable() {
    if (device_) return true;
    // Said once per absence, however often vibration is asked for; Adopt rearms it when a device
    // turns up.
    if (!toldNoDevice_) {
        log::Info("haptics", "no rumble device attached; vibration does nothing until one is");
        toldNoDevice_ = true;
    }
    return false;
}

// Needs a device: callers check device_ first. It may be gone on return, so do not use device_
// afterwards without checking again.
void SdlHaptics::Pulse(std::int64_t milliseconds) {
    if (device_->Rumble(milliseconds)) return;
    log::Info("haptics", device_->Describe() + " stopped answering; vibration is off until a device is attached");
    device_.reset();
    schedule_.Stop();
    toldNoDevice_ = true;  // just said
}

void SdlHaptics::Vibrate(std::int64_t milliseconds) {
    if (!Reachable()) return;
    // A single pulse replaces a running pattern, whose next step would otherwise cut into it.
    schedule_.Stop();
    if (milliseconds > 0) Pulse(milliseconds);
}

void SdlHaptics::VibratePattern(const std::vector<std::int64_t>& pattern, int repeat) {
    if (!Reachable()) return;
    // Silences the previous rumble, which could otherwise run on into the new pattern's opening
    // pause.
    device_->Stop();
    schedule_.Start(pattern, repeat, clock_());
    if (schedule_.RepeatDropped())
        log::Info("haptics", "pattern repeat index " + std::to_string(repeat) +
                                 " loops over nothing or lies outside the pattern; playing it once");
    Update();  // a pattern that starts with no pause pulses now, not a frame later
}

void SdlHaptics::Cancel() {
    schedule_.Stop();
    if (device_) device_->Stop();
}

void SdlHaptics::Update() {
    if (!device_ || !schedule_.Playing()) return;
    if (std::int64_t ms = schedule_.Advance(clock_()); ms > 0) Pulse(ms);
}

void SdlHaptics::Rescan() {
    if (device_ && device_->Attached()) return;
    if (device_) log::Info("haptics", device_->Describe() + " was unplugged");
    // The old device is closed before the search. The schedule is left alone, so a pattern still
    // running goes on, at its place on the clock, with the device found here.
    device_.reset();
    Adopt(finder_());
}

}  // namespace hl::sdl
