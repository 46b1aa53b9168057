/*
 * Tries devices in SDL's index order, all controllers before any haptic device, and wraps the
 * first that can rumble in a RumbleDevice. The wrapper owns the open handle and closes it when
 * destroyed, so it has to go before SDL's subsystems are shut down. A device that opens but cannot
 * rumble is closed before the search moves on.
 */
#include "app/sdl/SdlRumbleDevices.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>

namespace hl::sdl {
namespace {

// SDL keeps a rumble for at most this long (its durations are 16-bit milliseconds).
constexpr std::int64_t kLongestRumbleMs = 0xFFFF;

// Clamps before the narrowing cast, which would turn a negative length into a huge one: -5 gives
// 0, 250 stays 250 and 70000 gives 65535.
Uint32 RumbleLength(std::int64_t milliseconds) {
    return static_cast<Uint32>(std::clamp<std::int64_t>(milliseconds, 0, kLongestRumbleMs));
}

// SDL may return null for a name, and a std::string must not be built from null.
std::string NameOr(const char* name, const char* fallback) { return name ? name : fallback; }

class ControllerRumble final : public RumbleDevice {
public:
    explicit ControllerRumble(SDL_GameController* pad) : pad_(pad) {}
    ~ControllerRumble() override { SDL_GameControllerClose(pad_); }
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    bool Rumble(std::int64_t milliseconds) override {
        return SDL_GameControllerRumble(pad_, 0xFFFF, 0xFFFF, RumbleLength(milliseconds)) == 0;
    }
    // A new rumble replaces the running one, so zero strength on both motors ends it early.
    void Stop() override { SDL_GameControllerRumble(pad_, 0, 0, 0); }
    bool Attached() const override { return SDL_GameControllerGetAttached(pad_) == SDL_TRUE; }
    std::string Describe() const override {
        return NameOr(SDL_GameControllerName(pad_), "game controller") + " (game controller rumble)";
    }

private:
    SDL_GameController* pad_;
};

class HapticRumble final : public RumbleDevice {
public:
    HapticRumble(SDL_Haptic* haptic, std::string name) : haptic_(haptic), name_(std::move(name)) {}
    ~HapticRumble() override { SDL_HapticClose(haptic_); }
    HapticRumble(const HapticRumble&) = delete;
    HapticRumble& operator=(const HapticRumble&) = delete;

    bool Rumble(std::int64_t milliseconds) override {
        return SDL_HapticRumblePlay(haptic_, 1.0f, RumbleLength(milliseconds)) == 0;
    }
    void Stop() override { SDL_HapticRumbleStop(haptic_); }
    // SDL has no attach query for a bare haptic device; a failed rumble tells instead.
    bool Attached() const override { return true; }
    std::string Describe() const override { return name_ + " (haptic rumble)"; }

private:
    SDL_Haptic* haptic_;
    std::string name_;
};

std::unique_ptr<RumbleDevice> FirstRumblingController() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        // The wrapper takes over the handle here, so only a pad without rumble reaches the close
        // below.
        if (SDL_GameControllerHasRumble(pad)) return std::make_unique<ControllerRumble>(pad);
        SDL_GameControllerClose(pad);
    }
    return nullptr;
}

std::unique_ptr<RumbleDevice> FirstRumblingHaptic() {
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        // Simple rumble has to be initialised before it can be played, so a device where that
        // fails is passed over like one without support.
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0)
            return std::make_unique<HapticRumble>(haptic, NameOr(SDL_HapticName(i), "haptic device"));
        SDL_HapticClose(haptic);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<RumbleDevice> FindSdlRumbleDevice() {
    if (auto pad = FirstRumblingController()) return pad;
    return FirstRumblingHaptic();
}

}  // namespace hl::sdl
