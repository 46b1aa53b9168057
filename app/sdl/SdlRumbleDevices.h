#pragma once
// The rumble devices SDL can reach, and the search for the first one attached.
//
// A game controller with rumble is preferred (SDL_GameControllerRumble: both motors, the same call
// for every pad); otherwise any haptic device with simple rumble (SDL_HapticRumble*), which is also
// how SDL reaches a phone's vibrator on Android. Both need SDL's GAMECONTROLLER and HAPTIC
// subsystems initialised (SdlHaptics does that). Main thread only. SDL ends a controller's timed
// rumble while it pumps events, so the frame loop's SDL_PollEvent is what stops each pulse.
#include <memory>

#include "app/sdl/RumbleDevice.h"

namespace hl::sdl {

// The first rumble-capable device attached now, or null when there is none.
std::unique_ptr<RumbleDevice> FindSdlRumbleDevice();

}  // namespace hl::sdl
