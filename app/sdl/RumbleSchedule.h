#pragma once
// RumbleSchedule: an off/on vibration pattern laid over time, for a device that can only be told
// "rumble for N milliseconds now". No SDL here, so the timing is tested without a device.
//
// The pattern is off/on durations in milliseconds, starting with an off time (the delay before
// the first pulse). Step boundaries are kept on the clock the pattern started on, so a late or
// uneven frame shortens the pulse it lands in instead of pushing every later pulse back. A pulse
// whose whole on-time fell between two Advance calls is skipped: a buzz after its moment has gone
// would only blur the rhythm.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hl::sdl {

class RumbleSchedule {
public:
    // repeat: the index in `pattern` to loop from once the end is reached, -1 to play it once.
    // An index outside the pattern, or a loop that lasts no time at all (it would never let the
    // clock move on), plays the pattern once. Negative durations count as zero.
    void Start(const std::vector<std::int64_t>& pattern, int repeat, std::int64_t nowMs);
    void Stop() { playing_ = false; }
    bool Playing() const { return playing_; }
    // Whether Start had to turn the asked repeat into "once".
    bool RepeatDropped() const { return repeatDropped_; }

    // Moves the pattern on to nowMs (never backwards). Returns how long to rumble from now when an
    // on-step begins at or before nowMs and has not yet been pulsed, else 0. Ends the pattern
    // (Playing() false) once its last step is over and it does not repeat.
    std::int64_t Advance(std::int64_t nowMs);

private:
    std::vector<std::int64_t> steps_;
    int repeat_ = -1;
    std::int64_t loopMs_ = 0;       // length of steps_[repeat_..]
    std::int64_t stepStartMs_ = 0;  // when steps_[step_] began
    std::size_t step_ = 0;
    bool pulsed_ = false;  // the current on-step has had its rumble
    bool playing_ = false;
    bool repeatDropped_ = false;
};

}  // namespace hl::sdl
