/*
 * Applies make-up, a peak limiter and a fade to each stereo frame in place. The 16-bit Process
 * converts blocks to float and runs the float Process on them. The limiter's envelope and the fade
 * level carry over between calls, so block edges are not heard.
 */
#include "engine/audio/MasterBus.h"

#include <algorithm>
#include <cmath>

namespace hl {

// At 44100 Hz the envelope decays to about 37% in 3528 samples, and a full fade takes 353 steps.
MasterBus::MasterBus(int sampleRate)
    : release_(std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(sampleRate)))),
      fadeStep_(1.0f / (kFadeSeconds * static_cast<float>(sampleRate))) {}

float MasterBus::Shaped(float level) {
    if (level <= kKnee) return level;
    // A tanh shoulder: as steep as the straight line at the knee, flattening towards the ceiling.
    float room = kCeiling - kKnee;
    // A level of 1.0 gives 0.6 + 0.3 * tanh(0.4 / 0.3), about 0.861.
    return kKnee + room * std::tanh((level - kKnee) / room);
}

float MasterBus::Gain(float peak) {
    // Instant attack: the envelope is never under the sample it shapes, so the ceiling holds.
    envelope_ = std::max(peak, envelope_ * release_);
    return envelope_ > kKnee ? Shaped(envelope_) / envelope_ : 1.0f;
}

void MasterBus::Process(float* stereo, std::size_t frames) {
    bool audible = audible_.load(std::memory_order_acquire);
    float target = audible ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        // The clamp lands fade_ exactly on its target, which the comparison with 0.0f below relies
        // on.
        if (fade_ < target) fade_ = std::min(target, fade_ + fadeStep_);
        else if (fade_ > target) fade_ = std::max(target, fade_ - fadeStep_);
        float l = stereo[2 * i] * kMakeUp, r = stereo[2 * i + 1] * kMakeUp;
        // The louder channel sets one gain for both, keeping the stereo balance.
        float gain = Gain(std::max(std::fabs(l), std::fabs(r))) * fade_;
        stereo[2 * i] = l * gain;
        stereo[2 * i + 1] = r * gain;
    }
    silent_.store(!audible && fade_ == 0.0f, std::memory_order_release);
    frames_.fetch_add(frames, std::memory_order_acq_rel);
}

void MasterBus::Process(std::int16_t* stereo, std::size_t frames) {
    constexpr float kFull = 32768.0f;
    constexpr std::size_t kBlock = 256;
    float buffer[2 * kBlock];
    for (std::size_t start = 0; start < frames; start += kBlock) {
        std::size_t n = std::min(kBlock, frames - start);
        std::int16_t* s = stereo + 2 * start;
        for (std::size_t i = 0; i < 2 * n; ++i) buffer[i] = static_cast<float>(s[i]) / kFull;
        Process(buffer, n);
        for (std::size_t i = 0; i < 2 * n; ++i) s[i] = static_cast<std::int16_t>(std::lround(buffer[i] * kFull));
    }
}

}  // namespace hl
