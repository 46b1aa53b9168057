#pragma once
// RumbleDevice: something attached that can shake for a while. SdlHaptics talks to one through
// this seam; the SDL devices are in SdlRumbleDevices.h, tests give a fake.
#include <cstdint>
#include <memory>
#include <string>

namespace hl::sdl {

class RumbleDevice {
public:
    virtual ~RumbleDevice() = default;
    // Rumbles for `milliseconds` from now, replacing a rumble still running. False when the device
    // no longer answers (unplugged).
    virtual bool Rumble(std::int64_t milliseconds) = 0;
    virtual void Stop() = 0;
    // False once the device has been unplugged.
    virtual bool Attached() const = 0;
    // For the log: the device's name and which SDL interface reaches it.
    virtual std::string Describe() const = 0;
};

}  // namespace hl::sdl
