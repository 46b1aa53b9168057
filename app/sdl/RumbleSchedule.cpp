/*
 * Turns an off/on pattern into single "rumble this long" answers. Start cleans the pattern and
 * settles the repeat; Advance, called regularly with the same clock, walks past finished steps and
 * answers once per on-step with the time left in it.
 */
#include "app/sdl/RumbleSchedule.h"

#include <algorithm>
#include <numeric>

namespace hl::sdl {

void RumbleSchedule::Start(const std::vector<std::int64_t>& pattern, int repeat, std::int64_t nowMs) {
    steps_.clear();
    for (std::int64_t ms : pattern) steps_.push_back(std::max<std::int64_t>(ms, 0));
    repeat_ = -1;
    loopMs_ = 0;
    repeatDropped_ = false;
    if (repeat >= 0) {
        // Example: {0, 100, 50, 200} repeating from 2 loops over 50 + 200 = 250 ms. A zero sum is
        // refused, as Advance divides by it.
        if (static_cast<std::size_t>(repeat) < steps_.size())
            loopMs_ = std::accumulate(steps_.begin() + repeat, steps_.end(), std::int64_t{0});
        if (loopMs_ > 0)
            repeat_ = repeat;
        else
            repeatDropped_ = true;
    }
    step_ = 0;
    stepStartMs_ = nowMs;
    pulsed_ = false;
    playing_ = !steps_.empty();
}

std::int64_t RumbleSchedule::Advance(std::int64_t nowMs) {
    if (!playing_) return 0;
    std::int64_t stepEnd = stepStartMs_ + steps_[step_];
    while (nowMs >= stepEnd) {
        stepStartMs_ = stepEnd;
        pulsed_ = false;
        if (++step_ == steps_.size()) {
            if (repeat_ < 0) {
                playing_ = false;
                return 0;
            }
            step_ = static_cast<std::size_t>(repeat_);
            // After a long stall (the game paused in the background) jump over the whole loops
            // that were missed rather than walking through each of them.
            std::int64_t behind = nowMs - stepStartMs_;
            // Example with that 250 ms loop: 620 ms behind skips 500, and the remaining 120 lands
            // 70 ms into the 200 ms pulse, which answers 130.
            if (behind >= loopMs_) stepStartMs_ += behind / loopMs_ * loopMs_;
        }
        stepEnd = stepStartMs_ + steps_[step_];
    }
    // Even steps are pauses, odd ones pulses.
    bool onStep = step_ % 2 == 1;
    if (!onStep || pulsed_) return 0;
    pulsed_ = true;
    return stepEnd - nowMs;
}

}  // namespace hl::sdl
