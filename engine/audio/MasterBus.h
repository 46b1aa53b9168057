#pragma once
// MasterBus: the last stage of the mix before the device, for a backend that mixes its voices into
// one interleaved stereo buffer.
//
//   MasterBus bus(44100);
//   audio thread, per buffer:  bus.Process(samples, frames);
//   main thread:               bus.FadeOut(); ... wait for bus.Silent() ...; then pause the mixer
//
// The voices are mixed `kHeadroom` under their volumes so that a few loud ones at once still fit the
// sample format; the bus takes that back (`kMakeUp`) and then limits softly: levels under
// `kKnee` pass untouched, louder ones are held under `kCeiling` with a gain that follows the peaks at
// once and recovers over `kReleaseSeconds`. Nothing that leaves the bus reaches full scale.
//
// A fade ramps the whole output to silence (or back) over `kFadeSeconds`, so pausing and resuming
// do not click. Process runs on the audio thread; FadeOut, FadeIn and Silent may be called from any
// thread.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace hl {

class MasterBus {
public:
    static constexpr float kHeadroom = 0.5f;  // of each voice's volume, while voices are summed
    static constexpr float kMakeUp = 1.0f / kHeadroom;
    static constexpr float kKnee = 0.6f;
    static constexpr float kCeiling = 0.9f;  // about -1 dBFS
    static constexpr float kReleaseSeconds = 0.08f;
    static constexpr float kFadeSeconds = 0.008f;

    explicit MasterBus(int sampleRate);

    // In place, `frames` frames of left and right.
    void Process(std::int16_t* stereo, std::size_t frames);
    void Process(float* stereo, std::size_t frames);  // full scale 1.0

    void FadeOut() { audible_.store(false, std::memory_order_release); }
    void FadeIn() { audible_.store(true, std::memory_order_release); }
    // True once a fade-out has reached silence in a processed buffer.
    bool Silent() const { return silent_.load(std::memory_order_acquire); }
    // Frames processed so far: where in the output a sound started now will begin (a buffer on).
    std::uint64_t FramesProcessed() const { return frames_.load(std::memory_order_acquire); }

    // The output level the limiter gives a steady peak of `level` (after the make-up).
    static float Shaped(float level);

private:
    float Gain(float peak);

    float release_;   // per-sample recovery of the limiter's envelope
    float fadeStep_;  // per sample
    float envelope_ = 0.0f;
    float fade_ = 1.0f;
    std::atomic<bool> audible_{true};
    std::atomic<bool> silent_{false};
    std::atomic<std::uint64_t> frames_{0};
};

}  // namespace hl
